#pragma once
// Company documents: the two-level class tree (cq_doc_doc_class) with each class's viewing
// list, and the documents (cq_doc_doc) with their stored files. Saves and deletes of the
// class and document dialogs and of the document browser; the viewing rights; storing a
// file into a document and writing it out again.
#include "core/uniFunctionTree.h"
#include "masterdata/core/MasterRecord.h"
#include <QList>
#include <QString>

namespace norix {

// ---- classes ---------------------------------------------------------------------------

// Saves a top-level class (公司文档大类): an empty name and a name another top-level class
// has exactly (letter case counts) are refused with their messages (focus "edClass"). A new
// class takes the next FClassID and the next FIndex among the top-level classes and starts
// open to every user; an edit renames. One transaction.
TCheckResult SaveDocTopClass(bool isNew, int classId, const QString &name);

// Saves a second-level class (公司文档分类) under parentId (0: none chosen): empty name
// (focus "edModel"), no parent (focus "tvproduct"), a name another second-level class of the
// same parent has exactly (focus "edModel"). A new class takes the next FClassID and the next
// FIndex under its parent; an edit renames it and moves it (with its documents) under the
// parent, keeping its FIndex. One transaction.
TCheckResult SaveDocSubClass(bool isNew, int classId, const QString &name, int parentId);

// Asks the question for the class's level; on Yes refuses (information) a class with
// second-level classes and one with documents, else deletes it. True when deleted.
bool DeleteDocClass(const TBases &cls);

// ---- viewing rights --------------------------------------------------------------------

// The users that may be put on a viewing list: every user with FIfAdmin = 0, in the
// database's order.
struct TDocUser {
    int id = 0;
    QString name;
};
QList<TDocUser> DocListableUsers();
// The class's viewing list as it can be shown: the listable users named in FPermission,
// in the list's order (users missing or become administrators are dropped).
QList<TDocUser> ClassViewers(int classId);
// Writes the ids joined by "," into FPermission (no ids: the empty text, open to all).
void SaveClassViewers(int classId, const QList<int> &userIds);
// The class's name ("" when there is no such class).
QString DocClassName(int classId);
// True when the signed-in user may view the class's documents: administrators always,
// others when the class's list is empty or holds their id as a whole piece.
bool MayViewClass(int classId);

// ---- documents -------------------------------------------------------------------------

struct TDocRow {
    int FItemID = 0;
    int FParentID = 0;
    QString FName;
    QString FDescription;
    QString FCreateMan;
    QString FCreateDate;
};
// The documents placed directly in the class, by FItemID.
QList<TDocRow> ClassDocuments(int classId);
// The documents whose names contain every word of the text (split at blanks), over all
// classes, by FItemID; an ordinary user gets only those of classes he may view. Empty for a
// text of blanks only.
QList<TDocRow> SearchDocuments(const QString &text);

// Saves a document of the dialog: empty name (focus "edname"), a name another document has
// without regard to case (focus "edname"); a new document needs an existing, readable file
// (focus "edfilename"). A new document is inserted with the file's bytes in one transaction
// (FFileName = the file's name without its folder, FCreateMan = the user, FCreateDate = now);
// an edit sets name and remark only. A file that cannot be read is reported and nothing is
// written. newId (when given) receives the id of a new document.
TCheckResult SaveDocument(bool isNew, int itemId, int parentId, const QString &name, const QString &filePath,
                          const QString &description, int *newId = nullptr);

// A document as its dialog edits it; found is false when there is no such row.
struct TDocEntry {
    bool found = false;
    QString name;        // FName
    QString fileName;    // FFileName
    QString description; // FDescription
};
TDocEntry ReadDocumentEntry(int itemId);

// Deletes the document row.
void DeleteDocument(int itemId);

// Replaces the stored file of a document with the file at the path (and FFileName with its
// name). A file that cannot be read raises NorixError; nothing is changed then.
void StoreDocumentFile(int itemId, const QString &path);

struct TDocFile {
    bool found = false;   // the row exists
    bool hasContent = false;
    QString name;         // FName
    QString fileName;     // FFileName as stored
    QByteArray content;
};
TDocFile ReadDocumentFile(int itemId);

// A stored file name as it may be written into a folder: its last part after "/" or "\",
// without control characters; "document" when nothing usable is left ("", ".", "..").
QString SafeDocFileName(const QString &stored);

// Writes the bytes whole to the path (platform/WholeFile.h). Raises NorixError naming the
// path when it cannot be written.
void WriteDocumentFile(const QString &path, const QByteArray &bytes);

// Writes the document's stored file into the folder under its safe file name and returns
// the path; "" when the document has no row or no stored file. Write failures raise
// NorixError.
QString ExtractDocument(int itemId, const QString &folder);

} // namespace norix
