#include "documents/core/schemaDocuments.h"
#include "core/uniSchemaTable.h"

namespace norix {

void CreateDocumentTables()
{
    // Two-level class tree; FPermission lists the user ids that may view a class ("" = all).
    SchemaTable(QStringLiteral("cq_doc_doc_class"))
        .Key(QStringLiteral("FClassID"))
        .Int(QStringLiteral("FParentID"), 0)
        .Text(QStringLiteral("FName"))
        .Int(QStringLiteral("FIndex"))
        .Text(QStringLiteral("FPermission"))
        .Create();

    // One stored file per row; the content stays null until a file is stored.
    SchemaTable(QStringLiteral("cq_doc_doc"))
        .Key(QStringLiteral("FItemID"), true)
        .Int(QStringLiteral("FParentID"))
        .Text(QStringLiteral("FName FFileName"))
        .Blob(QStringLiteral("FContent"))
        .Text(QStringLiteral("FCreateMan FCreateDate FDescription"))
        .Create();
    CreateSchemaIndex(QStringLiteral("ix_cq_doc_doc_parent"), QStringLiteral("cq_doc_doc"), QStringLiteral("FParentID"));

    // Notices; FValid 0 withdraws one.
    SchemaTable(QStringLiteral("cq_gg"))
        .Key(QStringLiteral("FItemID"))
        .Text(QStringLiteral("FCaption fbegdate fenddate FContent fcreateman fcreatedate"))
        .Int(QStringLiteral("FValid"))
        .Create();

    // Addressees of a notice: FUserID 0 = every user. Rows are inserted without fhide and
    // must reach the notice board, hence its default 0.
    SchemaTable(QStringLiteral("cq_gg_user"))
        .Int(QStringLiteral("FItemID FUserID"))
        .Int(QStringLiteral("fhide"), 0)
        .Create();
    CreateSchemaIndex(QStringLiteral("ix_cq_gg_user_item"), QStringLiteral("cq_gg_user"), QStringLiteral("FItemID, FUserID"));
    CreateSchemaIndex(QStringLiteral("ix_cq_gg_user_user"), QStringLiteral("cq_gg_user"), QStringLiteral("FUserID"));
}

} // namespace norix
