/*
 * Stores contacts and their classes in the single table piperlink, where a class row has FParentID
 * 0 and a contact row carries the FItemID of its class there. Saving checks the name, then inserts
 * or updates all dialog fields in one transaction. Deletes and updates repeat the FParentID
 * condition, so an id of the wrong kind of row changes nothing. The photo functions work on the
 * same row through its FItemID.
 */
#include "masterdata/core/ContactStore.h"
#include "core/uniFunctionQuery.h"
#include "core/uniSchemaTable.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"

namespace norix {

namespace {
const QString kTable = QStringLiteral("piperlink");
}

const QStringList &ContactBoxFields()
{
    static const QStringList fields = ExpandColumnNames(QStringLiteral(
        "fgroup FName fchenghu fsex fnickname fprovince fcity faddress fpostcode ffamilyphone fxiaolingtong fmobile fblog "
        "fperhttp fcompany fdepartment fduty fofficephone fofficefax fhttp fcompanyaddress fpeiou fbirthday fchengyuan "
        "fmemory ffirstdate faihao ftechang femail fqq fmsn fmemo"));
    return fields;
}

TCheckResult SaveContact(const TFieldTexts &input, bool isNew, int itemId, int parentId, int *savedId)
{
    const QStringList &fields = ContactBoxFields();
    // The arguments are gathered in the order of ContactBoxFields, the same order in which both
    // statements below name their columns; a field added to that list reaches both.
    SqlArgs args;
    for (const QString &f : fields)
        args << SqlText(input.Value(f).trimmed());
    if (input.Value(QStringLiteral("FName")).trimmed().isEmpty()) {
        MessageError(QStringLiteral("请输入【姓名】。"));
        return TCheckResult::Fail(QStringLiteral("FName"));
    }
    DbTransaction t;
    if (isNew) {
        // Numbered within the class, so each class has its own FIndex sequence.
        const int index = NextId(kTable, QStringLiteral("FIndex"), QStringLiteral("where FParentID=?"), {parentId}).toInt();
        // With three fields the values would read (?,?,?,?,?,0,?): the class, the three fields,
        // fadddate, the fixed FHide 0 and FIndex. A change to the column list needs the same
        // change here and in the arguments.
        QSqlQuery q = Data().Exec(QStringLiteral("insert into piperlink (FParentID,") + fields.join(QLatin1Char(',')) +
                                      QStringLiteral(",fadddate,FHide,FIndex) values (?,") +
                                      QStringLiteral("?,").repeated(int(fields.size())) + QStringLiteral("?,0,?)"),
                                  SqlArgs{parentId} + args + SqlArgs{DateText(Today()), index});
        // The insert names no FItemID; the database assigns it and it is read back here for
        // savedId.
        itemId = q.lastInsertId().toInt();
    } else {
        QStringList sets; // an edit keeps the contact's own class, wherever it was found
        for (const QString &f : fields)
            sets << f + QStringLiteral("=?");
        // No row matches when the contact is gone or the id belongs to a class. The exception then
        // leaves before the commit and before savedId is written.
        if (Data().Exec(QStringLiteral("update piperlink set ") + sets.join(QLatin1Char(',')) +
                            QStringLiteral(" where FItemID=? and FParentID<>0"),
                        args + SqlArgs{itemId})
                .numRowsAffected() != 1)
            throw DbError(QStringLiteral("此联系人已不存在（可能已被删除），没有保存。"));
    }
    t.commit();
    if (savedId)
        *savedId = itemId;
    return TCheckResult::Pass();
}

bool DeleteContactClass(const TBases &cls)
{
    // Counted before the question and again after it. A class that was empty at first but received
    // a contact while the question was open is refused by the second count; one that had members
    // at first is refused even if they have left since.
    const int members = CountRows(kTable, QStringLiteral("FItemID"), QStringLiteral("where FParentID=?"), {cls.FClassID});
    if (!AskYesNo(QStringLiteral("确实要删除联系人分类【%1】吗？").arg(cls.FName)))
        return false;
    DbTransaction t;
    if (members > 0 ||
        CountRows(kTable, QStringLiteral("FItemID"), QStringLiteral("where FParentID=?"), {cls.FClassID}) > 0) {
        // Nothing was written; the transaction is ended first so that it is not held open while
        // the message is shown.
        t.commit();
        MessageInfo(QStringLiteral("联系人分类【%1】下存在联系人名单，不能删除此联系人分类！").arg(cls.FName));
        return false;
    }
    // The condition FParentID=0 keeps this from removing a contact, should the id name one.
    Data().Exec(QStringLiteral("delete from piperlink where FItemID=? and FParentID=0"), {cls.FClassID});
    t.commit();
    return true;
}

void DeleteContact(int itemId)
{
    Data().Exec(QStringLiteral("delete from piperlink where FItemID=? and FParentID<>0"), {itemId});
}

TFieldTexts ReadContactRecord(int itemId) { return ReadRecordTexts(kTable, QStringLiteral("FItemID"), itemId); }

QString ContactPhotoCacheFile() { return ProgramFolder() + QStringLiteral("gif/tmp_zhiyuan.jpg"); }

bool ContactHasPhoto(int itemId)
{
    // The result is also false when no row has this id, since the count is then 0.
    return QueryFirstValue(QStringLiteral("select count(*) from piperlink where FItemID=? and FPhoto is not null"), {itemId})
               .toInt() != 0;
}

bool ExtractContactPhoto(int itemId, const QString &cacheFile)
{
    return ExtractPicture(QStringLiteral("piperlink"), QStringLiteral("FItemID"), itemId, cacheFile);
}

bool StoreContactPhoto(int itemId, const QString &file)
{
    return StorePicture(QStringLiteral("piperlink"), QStringLiteral("FItemID"), itemId, file);
}

void ClearContactPhoto(int itemId) { ClearPicture(QStringLiteral("piperlink"), QStringLiteral("FItemID"), itemId); }

} // namespace norix
