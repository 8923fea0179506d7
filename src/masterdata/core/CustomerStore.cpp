/*
 * Keeps business partners and their classes in the single table picuslink, where a class row has
 * FParentID 0 and a partner row carries the FItemID of its class there. A partner save trims the
 * dialog's texts, runs its checks in a fixed order with the first failure ending it, and only then
 * opens the transaction that inserts or updates. Deletes and the partner update repeat the
 * FParentID condition, so a class id cannot hit a partner or the reverse. The class save takes the
 * table as a parameter and so serves other tables of this shape.
 */
#include "masterdata/core/CustomerStore.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include "platform/Clock.h"
#include "platform/Messages.h"

namespace norix {

namespace {

const QString kTable = QStringLiteral("picuslink");

// Shows the message and returns the failure with the control to focus. The icon defaults to
// information; an empty partner name asks for the error icon instead.
TCheckResult refuse(const QString &message, const QString &focus, int icon = MsgInfo)
{
    ShowMessage(message, icon);
    return TCheckResult::Fail(focus);
}

// Another partner row (not itemId when editing) whose column equals the value, letter case
// ignored (the text columns compare so).
bool partnerHas(const QString &column, const QString &value, bool isNew, int itemId)
{
    // Neither FTYPE, class nor FHide is part of the test, so a customer collides with a supplier
    // of the same name, with a partner in another class and with a hidden one. The column name is
    // joined into the SQL and must be program text.
    QString where = QStringLiteral("where FParentID<>0 and ") + column + QStringLiteral("=?");
    SqlArgs args{value};
    // Without this an edit that keeps the name or code would find its own row and be refused.
    if (!isNew) {
        where += QStringLiteral(" and FItemID<>?");
        args << itemId;
    }
    return CountRows(kTable, QStringLiteral("FItemID"), where, args) > 0;
}

} // namespace

TCheckResult SaveCustomerClass(bool isNew, int classId, const QString &typed)
{
    return SaveTwoLevelClass(kTable, isNew, classId, typed);
}

// The table name goes into the SQL as it is, so callers must pass program text. The table needs
// the columns FItemID, FParentID, FName, FHide and FIndex.
TCheckResult SaveTwoLevelClass(const QString &table, bool isNew, int classId, const QString &typed)
{
    const QString name = typed.trimmed();
    const QString box = QStringLiteral("edClass");
    if (name.isEmpty())
        return refuse(QStringLiteral("必须输入【分类名称】！"), box);
    // The name is bound twice: the first comparison follows the column's own rule, the second is
    // exact. Both must hold, so "Retail" and "retail" can be two classes. FParentID=0 leaves
    // partner names out of it.
    QString where = QStringLiteral("where FParentID=0 and FName=? and FName=? collate binary");
    SqlArgs args{name, name};
    if (!isNew) {
        where += QStringLiteral(" and FItemID<>?");
        args << classId;
    }
    if (CountRows(table, QStringLiteral("FItemID"), where, args) > 0)
        return refuse(QStringLiteral("【分类名称】已经使用，请重新输入！"), box);
    DbTransaction t;
    if (isNew) {
        // The id is taken over the whole table because classes and partners share FItemID, while
        // FIndex on the next line counts among the classes alone.
        const int id = NextId(table, QStringLiteral("FItemID")).toInt();
        const int index = NextId(table, QStringLiteral("FIndex"), QStringLiteral("where FParentID=0")).toInt();
        Data().Exec(QStringLiteral("insert into ") + table + QStringLiteral(" (FItemID,FParentID,FName,FHide,FIndex) values (?,0,?,0,?)"),
                    {id, name, index});
    } else {
        Data().Exec(QStringLiteral("update ") + table + QStringLiteral(" set FName=? where FItemID=?"), {name, classId});
    }
    t.commit();
    return TCheckResult::Pass();
}

const QStringList &CustomerBoxFields()
{
    static const QStringList fields = ExpandColumnNames(QStringLiteral(
        "fgroup FBianma FName faddress fpostcode fphone ffax fcity fprovince fcountry flinker flinkerphone ffaren "
        "fyingyezhizhao fkaihuhang fzhanghao fshuihao femail femployees fregamount fannualsale fhangye ffirstdate fiso "
        "fhttp fmemo FZHEKOU FYEWUYUAN FTYPE"));
    return fields;
}

TCheckResult SaveCustomer(const TFieldTexts &input, bool isNew, int itemId, int parentId, int *savedId)
{
    // Only the dialog's own fields are copied, so anything else in the input is ignored. The
    // checks and the write below both use these trimmed texts.
    TFieldTexts values;
    for (const QString &f : CustomerBoxFields())
        values.Set(f, input.Value(f).trimmed());
    const QString name = values.Value(QStringLiteral("FName"));
    if (name.isEmpty())
        return refuse(QStringLiteral("请输入【商户名称】。"), QStringLiteral("FName"), MsgError);
    if (partnerHas(QStringLiteral("FName"), name, isNew, itemId))
        return refuse(QStringLiteral("商户名称【%1】已经使用，系统不允许有重复的商户名称存在，请重新输入！").arg(name),
                      QStringLiteral("FName"));
    // An empty code skips the duplicate test, so many partners may go without one.
    const QString code = values.Value(QStringLiteral("FBianma"));
    if (!code.isEmpty() && partnerHas(QStringLiteral("FBianma"), code, isNew, itemId))
        return refuse(QStringLiteral("商户编号【%1】已经使用，系统不允许有重复的商户编号存在，请重新输入！").arg(code),
                      QStringLiteral("FBianma"));
    const QString rate = values.Value(QStringLiteral("FZHEKOU"));
    if (!rate.isEmpty() && !IsDecimalText(rate))
        return refuse(QStringLiteral("【商户折扣率】输入错误！"), QStringLiteral("FZHEKOU"));
    // Anything other than the supplier kind, an empty text included, is stored as customer, so a
    // saved partner has one of the two kinds ShownPartnerTexts is asked for.
    if (values.Value(QStringLiteral("FTYPE")) != kSupplierKind)
        values.Set(QStringLiteral("FTYPE"), kCustomerKind);

    const QStringList &fields = CustomerBoxFields();
    SqlArgs args;
    // The arguments follow the field order that both statements use for their columns. The rate is
    // bound as a number, "0.95" as 0.95 and an empty text as 0.0; the other fields are bound as
    // text.
    for (const QString &f : fields) {
        if (f == QLatin1String("FZHEKOU"))
            args << (rate.isEmpty() ? 0.0 : rate.toDouble());
        else
            args << SqlText(values.Value(f));
    }
    DbTransaction t;
    if (isNew) {
        const int index = NextId(kTable, QStringLiteral("FIndex"), QStringLiteral("where FParentID=?"), {parentId}).toInt();
        // One placeholder per field. With two fields the values read (?,?,?,?,0,?): the class, the
        // two fields, fadddate, the fixed FHide 0 and FIndex.
        QString marks;
        for (int i = 0; i < fields.size(); ++i)
            marks += QStringLiteral("?,");
        QSqlQuery q = Data().Exec(QStringLiteral("insert into picuslink (FParentID,") + fields.join(QLatin1Char(',')) +
                                      QStringLiteral(",fadddate,FHide,FIndex) values (?,") + marks + QStringLiteral("?,0,?)"),
                                  SqlArgs{parentId} + args + SqlArgs{DateText(Today()), index});
        // The insert leaves FItemID to the database, unlike the class insert, so the new id is
        // read back here.
        itemId = q.lastInsertId().toInt();
    } else {
        // FParentID, fadddate, FHide and FIndex are not among the fields, which is why an edit
        // leaves them as they were.
        QStringList sets;
        for (const QString &f : fields)
            sets << f + QStringLiteral("=?");
        // An id that matches no partner row affects 0 rows; the exception then skips the commit
        // and leaves savedId untouched.
        if (Data().Exec(QStringLiteral("update picuslink set ") + sets.join(QLatin1Char(',')) +
                            QStringLiteral(" where FItemID=? and FParentID<>0"),
                        args + SqlArgs{itemId})
                .numRowsAffected() != 1)
            throw DbError(QStringLiteral("此商户已不存在（可能已被删除），没有保存。"));
    }
    t.commit();
    if (savedId)
        *savedId = itemId;
    return TCheckResult::Pass();
}

bool DeleteCustomerClass(const TBases &cls)
{
    if (!AskYesNo(QStringLiteral("确实要删除商户分类【%1】吗？").arg(cls.FName)))
        return false;
    // Opened after the answer, so no transaction waits on the user and both tests see the data as
    // it is at the delete.
    DbTransaction t;
    QString refusal;
    // Members are tested first, so a last class that still holds partners gets the message about
    // its partners. The second count includes the class itself: with two classes it is 2 and the
    // delete goes ahead, with one it is refused.
    if (CountRows(kTable, QStringLiteral("FItemID"), QStringLiteral("where FParentID=?"), {cls.FClassID}) > 0)
        refusal = QStringLiteral("商户分类【%1】下存在商户名单，不能删除此商户分类！").arg(cls.FName);
    else if (CountRows(kTable, QStringLiteral("FItemID"), QStringLiteral("where FParentID=0")) <= 1)
        refusal = QStringLiteral("商户分类必须至少有一个，不能删除最后一个商户分类！");
    if (!refusal.isEmpty()) {
        // Ends the transaction, in which nothing was written, before the message is shown.
        t.commit();
        MessageInfo(refusal);
        return false;
    }
    Data().Exec(QStringLiteral("delete from picuslink where FItemID=? and FParentID=0"), {cls.FClassID});
    t.commit();
    return true;
}

void DeleteCustomer(int itemId)
{
    // An id that belongs to a class matches nothing here, so the partners below it cannot lose
    // their class this way.
    Data().Exec(QStringLiteral("delete from picuslink where FItemID=? and FParentID<>0"), {itemId});
}

TFieldTexts ReadCustomerRecord(int itemId) { return ReadRecordTexts(kTable, QStringLiteral("FItemID"), itemId); }

QStringList CustomerGroups()
{
    QStringList out;
    QSqlQuery q = Data().Exec(QStringLiteral("select distinct fgroup from picuslink where FHide=0 order by fgroup"));
    while (q.next())
        out << VariantToText(q.value(0));
    return out;
}

QStringList ShownPartnerTexts(const QString &partnerKind, const QString &column)
{
    // A column name cannot be bound as a parameter and is joined into the SQL, so anything but a
    // plain identifier throws DbError first. The kind is bound as usual.
    if (!IsPlainIdentifier(column))
        throw DbError(QStringLiteral("not a partner column: ") + column);
    return QueryTexts(QStringLiteral("select distinct ") + column +
                          QStringLiteral(" from picuslink where FTYPE=? and FParentID<>0 and FHide=0"),
                      {partnerKind});
}

} // namespace norix
