/*
 * Keeps the company documents and their two-level classes in the database, file bytes included,
 * and answers who may see them. A save checks its input first, shows a refusal itself and returns
 * the box to focus; only input that passes is written. The viewing list of a class is one text of
 * user ids joined by commas: SaveClassViewers writes it, and MayViewClass and SearchDocuments
 * judge it by the same test. ClassDocuments applies no viewing right itself, so MayViewClass is
 * the question to ask before it. A file comes in through readWholeFile and goes out through
 * ReadDocumentFile, SafeDocFileName and WriteDocumentFile.
 */
#include "documents/core/DocumentStore.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "masterdata/core/MasterList.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/WholeFile.h"
#include <QDir>
#include <QHash>
#include <algorithm>
#include <QFile>
#include <QFileInfo>

namespace norix {

namespace {

const QString kClassTable = QStringLiteral("cq_doc_doc_class");
const QString kDocTable = QStringLiteral("cq_doc_doc");

// Shows the message and hands back the failed result in one step, so a caller that gets a failure
// has only the focus left to set and need not report again.
TCheckResult refuse(const QString &message, const QString &focus)
{
    MessageInfo(message);
    return TCheckResult::Fail(focus);
}

// Another class under the parent (0: the top-level classes) holds exactly the name.
bool classNameUsed(int parentId, const QString &name, bool isNew, int classId)
{
    // The name is bound twice: the first comparison goes by the column's own collation, the second
    // byte for byte. Both must hold, so "Plan" and "plan" may stand side by side under one parent.
    QString where = QStringLiteral("where FParentID=? and FName=? and FName=? collate binary");
    SqlArgs args{parentId, name, name};
    if (!isNew) {
        where += QStringLiteral(" and FClassID<>?");
        // An edited class is left out of the count, or saving it with its name unchanged would be
        // refused as a duplicate.
        args << classId;
    }
    return CountRows(kClassTable, QStringLiteral("FClassID"), where, args) > 0;
}

// Both numbers are read in the transaction that uses them. FClassID counts over the whole table,
// FIndex only among the classes of the same parent: with FIndex 1 and 2 already under parent 5,
// the next class there gets 3, whatever other parents hold.
void insertClass(int parentId, const QString &name)
{
    DbTransaction t;
    const int id = NextId(kClassTable, QStringLiteral("FClassID")).toInt();
    const int index = NextId(kClassTable, QStringLiteral("FIndex"), QStringLiteral("where FParentID=?"), {parentId}).toInt();
    Data().Exec(QStringLiteral("insert into cq_doc_doc_class (FClassID,FParentID,FName,FIndex) values (?,?,?,?)"),
                {id, parentId, name, index});
    t.commit();
}

// The condition is pasted into the statement as it stands, so it must bring its own "where" and
// pass values through args. The values are read by position and must follow the order of the
// select list. FContent is left out, so that a listing does not load the stored files.
QList<TDocRow> readDocuments(const QString &where, const SqlArgs &args)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FItemID, FParentID, FName, FCreateDate, FCreateMan, FDescription "
                                             "from cq_doc_doc ") + where + QStringLiteral(" order by FItemID"),
                              args);
    QList<TDocRow> rows;
    while (q.next()) {
        TDocRow r;
        r.FItemID = q.value(0).toInt();
        r.FParentID = q.value(1).toInt();
        r.FName = VariantToText(q.value(2));
        r.FCreateDate = VariantToText(q.value(3));
        r.FCreateMan = VariantToText(q.value(4));
        r.FDescription = VariantToText(q.value(5));
        rows << r;
    }
    return rows;
}

bool isAdmin() { return SignedInIsAdministrator(); }

// An empty list allows everyone. Otherwise the id must equal a whole piece: user 1 is not let in
// by the list "12,31".
bool listAllows(const QString &permission)
{
    return permission.isEmpty() || SplitByComma(permission).contains(SysParas.UserID);
}

// The whole file, or a NorixError that names it.
QByteArray readWholeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw NorixError(QStringLiteral("文件【%1】无法读取：%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    QByteArray bytes = f.readAll();
    // readAll cannot report a failure through its result; it just returns what it got. Without
    // this second test a file that broke off halfway would be stored as if complete.
    if (f.error() != QFileDevice::NoError)
        throw NorixError(QStringLiteral("文件【%1】无法读取：%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    if (bytes.isNull())
        bytes = QByteArray("", 0); // an empty file is stored as an empty file, not as none
    return bytes;
}

} // namespace

TCheckResult SaveDocTopClass(bool isNew, int classId, const QString &typed)
{
    const QString name = typed.trimmed();
    const QString box = QStringLiteral("edClass");
    if (name.isEmpty())
        return refuse(QStringLiteral("必须输入【大类名称】！"), box);
    // Parent 0 marks the top level, so the name is compared with the other top-level classes only;
    // a second-level class may have the same name.
    if (classNameUsed(0, name, isNew, classId))
        return refuse(QStringLiteral("【大类名称】已经使用，请重新输入！"), box);
    if (isNew)
        insertClass(0, name);
    else
        Data().Exec(QStringLiteral("update cq_doc_doc_class set FName=? where FClassID=?"), {name, classId});
    return TCheckResult::Pass();
}

TCheckResult SaveDocSubClass(bool isNew, int classId, const QString &typed, int parentId)
{
    const QString name = typed.trimmed();
    const QString box = QStringLiteral("edModel");
    if (name.isEmpty())
        return refuse(QStringLiteral("必须输入【文档分类】！"), box);
    // Must come before the name check: with parent 0 that check would search the top-level
    // classes, and the new class would be stored as one of them.
    if (parentId <= 0)
        return refuse(QStringLiteral("必须选择【文档大类】！"), QStringLiteral("tvproduct"));
    if (classNameUsed(parentId, name, isNew, classId))
        return refuse(QStringLiteral("【文档分类】已经使用，请重新输入！"), box);
    if (isNew)
        insertClass(parentId, name);
    else
        Data().Exec(QStringLiteral("update cq_doc_doc_class set FName=?, FParentID=? where FClassID=?"),
                    {name, parentId, classId});
    return TCheckResult::Pass();
}

bool DeleteDocClass(const TBases &cls)
{
    const bool top = cls.FParentID == 0;
    const QString ask = top ? QStringLiteral("确实要删除公司文档大类【%1】吗？") : QStringLiteral("确实要删除公司文档分类【%1】吗？");
    if (!AskYesNo(ask.arg(cls.FName)))
        return false;
    // The counts and the delete share one transaction, so the class is deleted on the same state
    // of the data that was found empty. The question is asked before it opens, so no transaction
    // waits for the user's answer.
    DbTransaction t;
    QString refusal;
    if (CountRows(kClassTable, QStringLiteral("FClassID"), QStringLiteral("where FParentID=?"), {cls.FClassID}) > 0)
        refusal = QStringLiteral("公司文档大类【%1】下存在公司文档分类，不能删除此公司文档大类！");
    else if (CountRows(kDocTable, QStringLiteral("FItemID"), QStringLiteral("where FParentID=?"), {cls.FClassID}) > 0)
        refusal = QStringLiteral("公司文档分类【%1】下存在公司文档文件，不能删除此公司文档分类！");
    if (!refusal.isEmpty()) {
        // Ends the transaction before the message box, which stays up until the user closes it.
        t.commit(); // nothing written; ends the read
        MessageInfo(refusal.arg(cls.FName));
        return false;
    }
    Data().Exec(QStringLiteral("delete from cq_doc_doc_class where FClassID=?"), {cls.FClassID});
    t.commit();
    return true;
}

QList<TDocUser> DocListableUsers()
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FUserID, FUserName from cq_user where FIfAdmin=0"));
    QList<TDocUser> users;
    while (q.next())
        users << TDocUser{q.value(0).toInt(), VariantToText(q.value(1))};
    return users;
}

QList<TDocUser> ClassViewers(int classId)
{
    const QString permission = LookupField(kClassTable, QStringLiteral("FPermission"), QStringLiteral("where FClassID=?"), {classId});
    const QList<TDocUser> all = DocListableUsers();
    QList<TDocUser> viewers;
    // Walks the stored list rather than the users, which keeps the list's order. Ids are compared
    // as text after trimming, so a piece that is no number simply matches nobody and is dropped.
    for (const QString &piece : SplitByComma(permission)) {
        for (const TDocUser &u : all)
            if (QString::number(u.id) == piece.trimmed()) {
                viewers << u;
                break;
            }
    }
    return viewers;
}

void SaveClassViewers(int classId, const QList<int> &userIds)
{
    QStringList ids;
    for (int id : userIds)
        ids << QString::number(id);
    // Replaces the whole list: the ids 7 and 12 become "7,12", and whoever is not among the ids
    // passed is off the list afterwards.
    Data().Exec(QStringLiteral("update cq_doc_doc_class set FPermission=? where FClassID=?"),
                {ids.join(QLatin1Char(',')), classId});
}

QString DocClassName(int classId)
{
    return LookupField(kClassTable, QStringLiteral("FName"), QStringLiteral("where FClassID=?"), {classId});
}

bool MayViewClass(int classId)
{
    if (isAdmin())
        return true;
    return listAllows(LookupField(kClassTable, QStringLiteral("FPermission"), QStringLiteral("where FClassID=?"), {classId}));
}

QList<TDocRow> ClassDocuments(int classId)
{
    return readDocuments(QStringLiteral("where FParentID=?"), {classId});
}

QList<TDocRow> SearchDocuments(const QString &text)
{
    const TSqlText cond = WordSearchCondition(text, {QStringLiteral("FName")});
    // No usable word gives no condition; returning here keeps a blank search from listing every
    // document.
    if (cond.IsEmpty())
        return {};
    QList<TDocRow> found = readDocuments(QStringLiteral("where 1=1 and") + cond.sql, cond.args);
    if (isAdmin())
        return found;
    // An ordinary user finds only what he could list by choosing its class.
    QHash<int, bool> allowed;
    // Reads the lists of all classes once, instead of asking MayViewClass for each document found.
    // A document whose class has no row here counts as viewable through the default true below.
    QSqlQuery q = Data().Exec(QStringLiteral("select FClassID, FPermission from cq_doc_doc_class"));
    while (q.next())
        allowed.insert(q.value(0).toInt(), listAllows(VariantToText(q.value(1))));
    QList<TDocRow> shown;
    for (const TDocRow &r : found)
        if (allowed.value(r.FParentID, true))
            shown << r;
    return shown;
}

TCheckResult SaveDocument(bool isNew, int itemId, int parentId, const QString &typed, const QString &filePath,
                          const QString &description, int *newId)
{
    const QString name = typed.trimmed();
    if (name.isEmpty())
        return refuse(QStringLiteral("必须输入【文档名称】！"), QStringLiteral("edname"));
    // Document names are unique over all classes, not just within one, and "Plan" clashes with
    // "PLAN". Class names are compared more strictly, see classNameUsed.
    QString where = QStringLiteral("where upper(FName)=upper(?)");
    SqlArgs args{name};
    if (!isNew) {
        where += QStringLiteral(" and FItemID<>?");
        args << itemId;
    }
    if (CountRows(kDocTable, QStringLiteral("FItemID"), where, args) > 0)
        return refuse(QStringLiteral("【文档名称】已经使用，请重新输入！"), QStringLiteral("edname"));
    // An edit ends here: parentId and filePath are not used, so the document keeps its class and
    // its file. StoreDocumentFile is the way to replace the file.
    if (!isNew) {
        Data().Exec(QStringLiteral("update cq_doc_doc set FName=?, FDescription=? where FItemID=?"),
                    {name, SqlText(description), itemId});
        return TCheckResult::Pass();
    }
    const QString path = filePath.trimmed();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return refuse(QStringLiteral("文件不存在，请重新选择！"), QStringLiteral("edfilename"));
    QByteArray bytes;
    try {
        // Read before the transaction opens: a slow or failing read then holds no transaction and
        // leaves nothing to undo.
        bytes = readWholeFile(path);
    } catch (const NorixError &e) {
        return refuse(e.message(), QStringLiteral("edfilename"));
    }
    DbTransaction t;
    QSqlQuery q = Data().Exec(QStringLiteral("insert into cq_doc_doc (FParentID,FName,FFileName,FContent,FCreateMan,"
                                             "FCreateDate,FDescription) values (?,?,?,?,?,?,?)"),
                              {parentId, name, info.fileName(), bytes, SqlText(SysParas.UserName),
                               DateTimeText(Now()), SqlText(description)});
    // FItemID is not in the insert; the database assigns it, and it is fetched before another
    // insert on the connection can change the last id.
    const int id = q.lastInsertId().toInt();
    t.commit();
    // Set only after the commit, so the caller never receives the id of a document that was not
    // stored.
    if (newId)
        *newId = id;
    return TCheckResult::Pass();
}

void DeleteDocument(int itemId)
{
    Data().Exec(QStringLiteral("delete from cq_doc_doc where FItemID=?"), {itemId});
}

void StoreDocumentFile(int itemId, const QString &path)
{
    // Raises before the update runs, which leaves the old file in place. Bytes and file name then
    // change in one statement and cannot drift apart.
    const QByteArray bytes = readWholeFile(path);
    Data().Exec(QStringLiteral("update cq_doc_doc set FContent=?, FFileName=? where FItemID=?"),
                {bytes, QFileInfo(path).fileName(), itemId});
}

TDocEntry ReadDocumentEntry(int itemId)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FName, FFileName, FDescription from cq_doc_doc where FItemID=?"), {itemId});
    TDocEntry e;
    if (!q.next())
        return e;
    e.found = true;
    e.name = VariantToText(q.value(0));
    e.fileName = VariantToText(q.value(1));
    e.description = VariantToText(q.value(2));
    return e;
}

TDocFile ReadDocumentFile(int itemId)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FName, FFileName, FContent from cq_doc_doc where FItemID=?"), {itemId});
    TDocFile f;
    if (!q.next())
        return f;
    f.found = true;
    f.name = VariantToText(q.value(0));
    f.fileName = VariantToText(q.value(1));
    // Tells a NULL from a file of zero bytes: both give empty content, but only the NULL means
    // that no file is stored.
    f.hasContent = !q.value(2).isNull();
    f.content = q.value(2).toByteArray();
    return f;
}

QString SafeDocFileName(const QString &stored)
{
    QString name = stored;
    // Cuts at whichever separator comes last, since the stored name may use either kind.
    // "C:\docs\a:b.txt" is cut after position 7 to "a:b.txt" and loses its colon below, giving
    // "ab.txt".
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        name = name.mid(cut + 1);
    QString clean;
    for (QChar c : name)
        if (c.unicode() >= 0x20 && c != QLatin1Char(':'))
            clean += c;
    clean = clean.trimmed();
    // Tested after the filter and the trim, because these can themselves produce such a name:
    // ".:." becomes ".." only once the colon is gone.
    if (clean.isEmpty() || clean == QLatin1String(".") || clean == QLatin1String(".."))
        return QStringLiteral("document");
    return clean;
}

void WriteDocumentFile(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!WriteWholeFile(path, bytes, &error))
        throw NorixError(error);
}

QString ExtractDocument(int itemId, const QString &folder)
{
    const TDocFile f = ReadDocumentFile(itemId);
    // A document stored with an empty file passes this test and is written out as an empty file;
    // only a missing row or a NULL content returns the empty path.
    if (!f.found || !f.hasContent)
        return {};
    QDir().mkpath(folder);
    // The path depends only on the folder and the stored file name. Two documents with the same
    // file name get the same path in one folder, so a caller that needs both passes separate
    // folders.
    const QString path = QDir(folder).filePath(SafeDocFileName(f.fileName));
    WriteDocumentFile(path, f.content);
    return path;
}

} // namespace norix
