#pragma once
// The print template store: templates live in cq_doc_template (one row per template, the
// template file's bytes in FContent) and are extracted to working files under template/ of
// the program folder before use, then stored back after a design or an upload.
#include <QList>
#include <QString>
#include <QStringList>

namespace norix {

// <program folder>template/
QString PrintTemplateFolder();
// The working file of a template: <program folder>template/<name>.grf. A character a file
// name cannot hold (TemplateNameHasBadChars: "/", "\", NUL ...) becomes "_", so a stored
// name such as "../x" still names a file inside template/.
QString PrintTemplateFile(const QString &name);
// Its file name alone: <name>.grf with those characters replaced.
QString PrintTemplateFileName(const QString &name);

// Writes the content of the template found by its name (letter case ignored) to the file,
// replacing it whole (WriteWholeFile). True when the file was written; false (file left as
// it was) when no template has that name, the template has no content, or the file cannot
// be written; only in the last case *error says why.
bool ExtractPrintTemplate(const QString &name, const QString &filePath, QString *error = nullptr);

// Stores the file as the content of the template found by its name (letter case ignored).
// True when stored; false when the file is missing or unreadable or no template has that
// name.
bool UploadPrintTemplate(const QString &name, const QString &filePath);

// A template record as the record dialog edits it.
struct PrintTemplateRecord {
    QString name;        // FName
    int kind = 0;        // FGongneng: the FTypeID of its bill kind
    QString description; // FDescription
};
// Adds a template record (isNew: FDefault '0', no content yet) or gives the record itemId
// the name, kind and description; with a file path, that file then becomes the content
// (UploadPrintTemplate). One transaction: false, nothing stored, when the file cannot be
// stored; a database error propagates and stores nothing either.
bool SavePrintTemplateRecord(const PrintTemplateRecord &record, bool isNew, const QString &itemId,
                             const QString &filePath);

// One row of the template chooser's list (the view pntTemplate).
struct PrintTemplateRow {
    QString itemId;      // FItemID
    QString kind;        // FGongnengID: the FTypeID of its bill kind
    QString name;        // FFileName
    QString description; // FDescription
};
// The templates of a bill kind (0: of every kind), by kind, order and id.
QList<PrintTemplateRow> PrintTemplateRows(int kind);
// The names of a bill kind's templates, by id (the order they were added).
QStringList PrintTemplateNames(int kind);
// The stored description of a template record ("" when there is none).
QString PrintTemplateDescription(const QString &itemId);
// Deletes a template record (its working file stays), in one transaction.
void DeletePrintTemplate(const QString &itemId);

// The bill kinds a template may belong to (cqStockBillType, FHide 0), by FIndex: their names.
QStringList PrintKindNames();
// The name of a bill kind, "" when there is none; and the FTypeID of a kind by its name, ""
// when there is none.
QString PrintKindName(int kind);
QString PrintKindId(const QString &name);

// Characters a template name may not hold (it names the working file): \ / : * ? " < > |
bool TemplateNameHasBadChars(const QString &name);
// True when the working file's name (the name and ".grf") would be longer than the 255
// bytes a file name may have.
bool TemplateNameTooLong(const QString &name);
// True when another template (any FItemID but exceptItemId; "" or "0" for none) has this
// name, letter case ignored.
bool TemplateNameUsed(const QString &name, const QString &exceptItemId = {});

// True when the file holds a print template of this engine; *error says why not.
bool IsPrintTemplateFile(const QString &filePath, QString *error = nullptr);

// Inserts the shipped default template of every print kind (post-creation step of the
// shipped database); a template whose name is already stored is left as it is.
void SeedDefaultPrintTemplates();

} // namespace norix
