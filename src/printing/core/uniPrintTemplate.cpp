/*
 * Keeps print templates as rows of cq_doc_template and moves their content between the table and
 * files on disk. Content is found by template name, while edits and deletions of a record go by
 * FItemID, so the code relies on names being unique apart from letter case. The lists are read
 * through the view pntTemplate, which must exist first. Extracting and uploading turn a DbError
 * into false; the other functions do not catch it.
 */
#include "printing/core/uniPrintTemplate.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"
#include "printing/core/DefaultPrintTemplates.h"
#include "printing/report/core/ReportTemplate.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace norix {

QString PrintTemplateFolder()
{
    // The two parts are joined as they stand, so ProgramFolder has to end with a separator.
    const QString base = ProgramFolder();
    return base + QStringLiteral("template/");
}

QString PrintTemplateFileName(const QString &name)
{
    // Whatever a stored name holds, it names a file in the folder: no separator, no
    // character a file name cannot hold, and so no way up or out.
    QString n = name;
    // Each character is tested by itself, so the length stays the same: "a:b?" gives "a_b_.grf".
    for (QChar &c : n)
        if (TemplateNameHasBadChars(QString(c)))
            c = QLatin1Char('_');
    return n + QStringLiteral(".grf");
}

QString PrintTemplateFile(const QString &name) { return PrintTemplateFolder() + PrintTemplateFileName(name); }

bool ExtractPrintTemplate(const QString &name, const QString &filePath, QString *error)
{
    // Cleared first, so that false with an empty text means there was nothing to extract or the
    // database failed, and false with a text means the write failed.
    if (error)
        error->clear();

    try {
        // Should several names differ only in case, the lowest FItemID wins, the same row
        // UploadPrintTemplate writes to. SQLite's upper() folds ASCII letters only, so "É" and "é"
        // remain different names.
        QSqlQuery q = Data().Exec(QStringLiteral("select FName, FContent from cq_doc_template where upper(FName)=upper(?)"
                                                 " order by FItemID"),
                                  {name});
        if (!q.next())
            return false;
        const QVariant v = q.value(1);
        if (v.isNull())
            return false;
        const QByteArray content = v.toByteArray();
        if (content.isEmpty())
            return false;
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        return WriteWholeFile(filePath, content, error);
    } catch (const DbError &) {
        return false;
    }
}

bool UploadPrintTemplate(const QString &name, const QString &filePath)
{
    QFile f(filePath);
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = f.readAll();
    f.close();
    try {
        QSqlQuery q = Data().Exec(QStringLiteral("update cq_doc_template set FContent=? where FItemID=("
                                                 "select FItemID from cq_doc_template where upper(FName)=upper(?)"
                                                 " order by FItemID limit 1)"),
                                  {content, name});
        // With no template of that name the subquery is null and no row is updated, which is
        // reported as false.
        return q.numRowsAffected() > 0;
    } catch (const DbError &) {
        return false;
    }
}

bool SavePrintTemplateRecord(const PrintTemplateRecord &record, bool isNew, const QString &itemId,
                             const QString &filePath)
{
    // The upload below runs inside this transaction and finds the row by the name just written,
    // not by itemId. The name must therefore be free beforehand (TemplateNameUsed), or a namesake
    // with a lower FItemID would receive the content.
    DbTransaction t;
    if (isNew)
        Data().Exec(QStringLiteral("insert into cq_doc_template (FName, FGongneng, FDescription, FDefault) values (?, ?, ?, '0')"),
                    {record.name, record.kind, record.description});
    else
        Data().Exec(QStringLiteral("update cq_doc_template set FName=?, FGongneng=?, FDescription=? where FItemID=?"),
                    {record.name, record.kind, record.description, itemId});
    if (!filePath.isEmpty() && !UploadPrintTemplate(record.name, filePath))
        return false; // rolled back: no record without its file
    t.commit();
    return true;
}

QList<PrintTemplateRow> PrintTemplateRows(int kind)
{
    // The filter and the arguments change together: kind 0 has no placeholder and so binds
    // nothing.
    const QString filter = kind == 0 ? QStringLiteral(" where 1=1 ") : QStringLiteral(" where FGongnengID=? ");
    const SqlArgs args = kind == 0 ? SqlArgs{} : SqlArgs{kind};
    QSqlQuery q = Data().Exec(QStringLiteral("select FItemID, FGongnengID, FFileName, FDescription from pntTemplate") + filter +
                                  QStringLiteral(" order by FGongnengID,FIndex,FItemID ASC"),
                              args);
    QList<PrintTemplateRow> rows;
    while (q.next())
        rows.append({VariantToText(q.value(0)), VariantToText(q.value(1)), VariantToText(q.value(2)), VariantToText(q.value(3))});
    return rows;
}

QStringList PrintTemplateNames(int kind)
{
    QStringList names;
    QSqlQuery q = Data().Exec(
        QStringLiteral("select FFileName from pntTemplate where FGongnengID=? order by FGongnengID, FItemID asc"), {kind});
    while (q.next())
        names << VariantToText(q.value(0));
    return names;
}

QString PrintTemplateDescription(const QString &itemId)
{
    return LookupField(QStringLiteral("cq_doc_template"), QStringLiteral("FDescription"), QStringLiteral("where FItemID=?"),
                       {itemId});
}

void DeletePrintTemplate(const QString &itemId)
{
    DbTransaction t;
    Data().Exec(QStringLiteral("delete from cq_doc_template where FItemID=?"), {itemId});
    t.commit();
}

QStringList PrintKindNames()
{
    QStringList names;
    QSqlQuery q = Data().Exec(QStringLiteral("select fname from cqStockBillType where FHide=0 order by FIndex"));
    while (q.next())
        names << VariantToText(q.value(0));
    return names;
}

QString PrintKindName(int kind)
{
    return LookupField(QStringLiteral("cqStockBillType"), QStringLiteral("FName"), QStringLiteral("where FTypeID=?"), {kind});
}

QString PrintKindId(const QString &name)
{
    return LookupField(QStringLiteral("cqStockBillType"), QStringLiteral("FTypeID"), QStringLiteral("where FName=?"), {name});
}

bool TemplateNameHasBadChars(const QString &name)
{
    static const QString bad = QStringLiteral("\\/:*?\"<>|");
    // Control characters, such as a tab or a line break, count as bad too; the space (0x20) is the
    // first character allowed.
    for (QChar c : name)
        if (bad.contains(c) || c.unicode() < 0x20)
            return true;
    return false;
}

// The limit counts encoded bytes, not characters. In UTF-8 most Chinese characters take 3 bytes:
// 83 of them give 249 + 4 = 253 and fit, 84 give 256 and do not.
bool TemplateNameTooLong(const QString &name) { return QFile::encodeName(name + QStringLiteral(".grf")).size() > 255; }

bool TemplateNameUsed(const QString &name, const QString &exceptItemId)
{
    // The record being edited is left out, so it can keep its name or change only the letter case.
    const QString except = exceptItemId.trimmed();
    QSqlQuery q = Data().Exec(QStringLiteral("select FItemID from cq_doc_template where upper(FName)=upper(?)"), {name});
    while (q.next())
        if (except.isEmpty() || q.value(0).toString() != except)
            return true;
    return false;
}

bool IsPrintTemplateFile(const QString &filePath, QString *error)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("无法读取文件：") + filePath;
        return false;
    }
    try {
        // The parsed template is dropped; only whether parsing throws a ReportError matters.
        report::TemplateFromJson(f.readAll());
        return true;
    } catch (const report::ReportError &e) {
        if (error) *error = e.message();
        return false;
    }
}

void SeedDefaultPrintTemplates()
{
    for (const DefaultPrintTemplate &d : DefaultPrintTemplates()) {
        // The name alone decides, whatever the kind of the stored template, so edited defaults
        // survive and a run that stopped halfway can be completed by another.
        if (TemplateNameUsed(d.name))
            continue; // a second run adds nothing
        Data().Exec(QStringLiteral("insert into cq_doc_template (FName, FGongneng, FDescription, FDefault, FContent)"
                                   " values (?, ?, ?, '0', ?)"),
                    {d.name, d.kind, d.description, report::TemplateToJson(d.report)});
    }
}

} // namespace norix
