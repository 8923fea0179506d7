/*
 * Saves and deletes the product classes, a tree of two levels in one table where FParentID 0 marks
 * a top class and any other value names the parent. Both save functions trim the name, run their
 * checks and only then write; the first failed check shows its message and returns the box to
 * focus. Deleting asks the user first, then refuses while other rows still depend on the class.
 */
#include "masterdata/core/ProductClassStore.h"
#include "core/uniFunctionQuery.h"
#include "platform/Messages.h"

namespace norix {

namespace {

const QString kTable = QStringLiteral("cqproductclass");

// Another class of the level (top: FParentID=0, second: FParentID<>0) holds exactly the name.
bool nameUsed(bool top, const QString &name, bool isNew, int classId)
{
    // The name must match under the column's own collation and also byte for byte, so "Abc" does
    // not block "abc". The second level is searched across all parents: a name used under one top
    // class is refused under another.
    QString where = top ? QStringLiteral("where FParentID=0") : QStringLiteral("where FParentID<>0");
    where += QStringLiteral(" and FName=? and FName=? collate binary");
    SqlArgs args{name, name};
    // The class being edited is left out, or saving it with its name unchanged would be refused.
    if (!isNew) {
        where += QStringLiteral(" and FClassID<>?");
        args << classId;
    }
    return CountRows(kTable, QStringLiteral("FClassID"), where, args) > 0;
}

TCheckResult refuse(const QString &message, const QString &focus)
{
    MessageInfo(message);
    return TCheckResult::Fail(focus);
}

void insertClass(int parentId, const QString &name)
{
    DbTransaction t;
    // FClassID is numbered over the whole table, FIndex only among the rows of the same parent;
    // both are read in the transaction that inserts the row.
    const int id = NextId(kTable, QStringLiteral("FClassID")).toInt();
    const int index = NextId(kTable, QStringLiteral("FIndex"), QStringLiteral("where FParentID=?"), {parentId}).toInt();
    Data().Exec(QStringLiteral("insert into cqproductclass (FClassID,FParentID,FName,FHide,FIndex) values (?,?,?,0,?)"),
                {id, parentId, name, index});
    t.commit();
}

} // namespace

TCheckResult SaveProductTopClass(bool isNew, int classId, const QString &typed)
{
    const QString name = typed.trimmed();
    const QString box = QStringLiteral("edClass");
    if (name.isEmpty())
        return refuse(QStringLiteral("必须输入【大类名称】！"), box);
    if (nameUsed(true, name, isNew, classId))
        return refuse(QStringLiteral("【大类名称】已经使用，请重新输入！"), box);
    if (isNew)
        insertClass(0, name);
    else
        Data().Exec(QStringLiteral("update cqproductclass set FName=? where FClassID=?"), {name, classId});
    return TCheckResult::Pass();
}

TCheckResult SaveProductSubClass(bool isNew, int classId, const QString &typed, int parentId)
{
    const QString name = typed.trimmed();
    const QString box = QStringLiteral("edModel");
    if (name.isEmpty())
        return refuse(QStringLiteral("必须输入【物料分类】！"), box);
    // A parent of 0 would turn the row into a top class.
    if (parentId <= 0)
        return refuse(QStringLiteral("必须选择【物料大类】！"), QStringLiteral("tvproduct"));
    if (nameUsed(false, name, isNew, classId))
        return refuse(QStringLiteral("【物料分类】已经使用，请重新输入！"), box);
    // Saving an existing class can also move it to another parent; its FIndex stays as it was.
    if (isNew)
        insertClass(parentId, name);
    else
        Data().Exec(QStringLiteral("update cqproductclass set FName=?, FParentID=? where FClassID=?"), {name, parentId, classId});
    return TCheckResult::Pass();
}

const TProductClassDeleteTexts &LibraryClassDeleteTexts()
{
    static const TProductClassDeleteTexts t{
        QStringLiteral("确实要删除大类【%1】吗？"),
        QStringLiteral("确实要删除分类【%1】吗？"),
        QStringLiteral("物料大类【%1】下存在物料分类，不能删除此物料大类！"),
        QStringLiteral("物料分类【%1】下存在物料规格，不能删除此物料分类！"),
        QStringLiteral("物料大类必须至少有一个，不能删除最后一个物料大类！"),
    };
    return t;
}

const TProductClassDeleteTexts &PickerClassDeleteTexts()
{
    static const TProductClassDeleteTexts t{
        QStringLiteral("确实要删除产品大类【%1】吗？"),
        QStringLiteral("确实要删除产品分类【%1】吗？"),
        QStringLiteral("产品大类【%1】下存在产品分类，不能删除此产品大类！"),
        QStringLiteral("产品分类【%1】下存在产品规格，不能删除此产品分类！"),
        QString(),
    };
    return t;
}

bool DeleteProductClass(const TBases &cls, const TProductClassDeleteTexts &texts)
{
    const bool top = cls.FParentID == 0;
    if (!AskYesNo((top ? texts.askTop : texts.askSub).arg(cls.FName)))
        return false;
    // Opened only after the user has answered, so no transaction waits on the question; the counts
    // and the delete share it.
    DbTransaction t;
    QString refusal;
    // The first check that hits decides the message: a last top class that still has children
    // reports the children. The last-class check runs only when the texts hold a message for it.
    if (CountRows(kTable, QStringLiteral("FClassID"), QStringLiteral("where FParentID=?"), {cls.FClassID}) > 0)
        refusal = texts.hasChildren;
    else if (CountRows(QStringLiteral("cqproduct"), QStringLiteral("FModelID"), QStringLiteral("where FClassID=?"), {cls.FClassID}) > 0)
        refusal = texts.hasProducts;
    else if (top && !texts.lastTop.isEmpty() &&
             CountRows(kTable, QStringLiteral("FClassID"), QStringLiteral("where FParentID=0")) == 1)
        refusal = texts.lastTop;
    if (!refusal.isEmpty()) {
        t.commit(); // nothing written; ends the read
        // Shown after the commit, so the open box holds no transaction. QString::arg warns when a
        // text has no place marker, hence the test for one.
        MessageInfo(refusal.contains(QLatin1String("%1")) ? refusal.arg(cls.FName) : refusal);
        return false;
    }
    Data().Exec(QStringLiteral("delete from cqproductclass where FClassID=?"), {cls.FClassID});
    t.commit();
    return true;
}

} // namespace norix
