// Configuration and access tables: system parameters, grid layouts, bill kinds, print
// texts, company data, print templates, stored pictures, tips, users, permissions and the
// operation log. Their base rows are in schemaCoreSeed.cpp and schemaCoreLayouts.cpp.
#include "core/schemaCoreSeed.h"
#include "core/uniData.h"
#include "core/schemaCore.h"

namespace norix {

namespace {

// Text columns compare without regard to letter case, as everywhere in the database.
#define T " text collate nocase default ''"

const char *const kCoreTables[] = {
    // One row per system parameter, found by its name.
    "create table pisysparameter ("
    " fitemid integer primary key,"
    " fname" T ","
    " fparameter" T ","
    " fbianliang" T ","
    " fhide integer default 0,"
    " findex integer default 0)",
    "create index ix_pisysparameter_fname on pisysparameter(fname)",

    // One row per grid column (or header label) of a layout.
    "create table picxGridsetting ("
    " FItemID integer primary key autoincrement,"
    " ftablename" T ","
    " ffieldname" T ","
    " fshowname" T ","
    " FStr1" T ","
    " FStr2" T ","
    " FStr3" T ","
    " FStr4" T ","
    " FStr5" T ","
    " fwidth integer default 64,"
    " findex integer default 0,"
    " FCOLID integer default 0,"
    " ftype" T ","
    " falign integer default -1,"
    " FIsSave integer default 0,"
    " FReadOnly integer default -1,"
    " FCalc" T ","
    " FHint" T ","
    " FEDITORTYPE" T ","
    " FNULL integer default 0,"
    " fhide integer default 0,"
    " fsethide integer default 0,"
    " FFONTSIZE" T ","
    " FFONTSTYLE" T ","
    " FFONTNAME" T ","
    " FFONTCOLOR" T ")",
    "create index ix_picxGridsetting_table on picxGridsetting(ftablename, ffieldname)",

    // Bill kinds: captions, prefixes and the query that finds a kind's latest bill.
    "create table cqStockBillType ("
    " FTypeID integer primary key,"
    " FName" T ","
    " FCaptionName" T ","
    " FPrefix" T ","
    " FDescription" T ","
    " FBillNoSQL" T ","
    " FTableName" T ","
    " FInterIDFieldByName" T ","
    " FHide integer default 0,"
    " FIndex integer default 0)",

    // Print texts: constant columns of every print query.
    "create table cqprintpara ("
    " FItemID integer primary key,"
    " FName" T ","
    " FValue" T ","
    " FHide integer default 0,"
    " FIndex integer default 0)",

    // The own company: exactly one row, FItemID 1.
    "create table cqcompanyinfo ("
    " FItemID integer primary key,"
    " FCName" T ","
    " FCSimpleName" T ","
    " FCSEnglishName" T ","
    " FCAddress" T ","
    " FCEnglishAddress" T ","
    " FCPhone" T ","
    " FCFax" T ","
    " FCLinker" T ","
    " FCPostCode" T ","
    " FCMail" T ","
    " FCHttp" T ","
    " FBank" T ","
    " FAccount" T ","
    " FShuihao" T ")",

    // Print templates, one file per row.
    "create table cq_doc_template ("
    " FItemID integer primary key autoincrement,"
    " FName" T ","
    " FGongneng integer default 0,"
    " FDescription" T ","
    " FDefault" T ","
    " FContent blob)",
    "create index ix_cq_doc_template_name on cq_doc_template(FName)",

    // Named pictures (company logo, main-window pictures).
    "create table cq_doc_photo ("
    " FItemID integer primary key,"
    " FName" T ","
    " FContent blob)",
    "create index ix_cq_doc_photo_name on cq_doc_photo(FName)",

    // Tips of the status bar, numbered 1..N without gaps.
    "create table cqfriendhint ("
    " finterid integer primary key,"
    " fhint" T ")",

    // Login users. User ids are never reused: viewing lists and notices keep them.
    "create table cq_user ("
    " FUserID integer primary key autoincrement,"
    " FUsreCode" T ","
    " FUserName" T ","
    " FPassword" T ","
    " FValid integer default 1,"
    " FIfAdmin integer default 0,"
    " FDescription" T ")",

    // Granted permissions, one row per user and permission id.
    "create table cq_UserPermission (FUserID integer, FPermissionID integer)",
    "create index ix_cq_UserPermission on cq_UserPermission(FUserID, FPermissionID)",

    // Module tree of the permission editor (groups and modules, two levels).
    "create table cq_Module ("
    " FModuleID integer primary key,"
    " FParentID integer default 0,"
    " FName" T ","
    " FIndex integer default 0,"
    " FICON1 integer default 0,"
    " FICON2 integer default 0)",

    // Permission catalogue shown to administrators.
    "create table cq_ModulePermission ("
    " FPerssionID integer primary key,"
    " FModuleID integer default 0,"
    " FName" T ","
    " FDescription" T ","
    " FIndex integer default 0)",
    "create index ix_cq_ModulePermission_module on cq_ModulePermission(FModuleID, FIndex)",

    // Operation log; the database fills the local time.
    "create table piOperation ("
    " FItemID integer primary key autoincrement,"
    " FDateTime text collate nocase default (strftime('%Y-%m-%d %H:%M:%S','now','localtime')),"
    " FUserName" T ","
    " FModule" T ","
    " FFunction" T ","
    " FMemo" T ")",
    "create index ix_piOperation_datetime on piOperation(FDateTime)",
};

#undef T

} // namespace

void CreateCoreTables()
{
    for (const char *sql : kCoreTables)
        Data().Exec(QString::fromUtf8(sql));
    CreateBillIdMarkTable();
    CreateBillIdStampTable();
}

void CreateBillIdMarkTable()
{
    Data().Exec(QStringLiteral("create table cqBillIdMark (FTableName text collate nocase primary key,"
                               " FLastID integer not null default 0)"));
}

void CreateBillIdStampTable()
{
    Data().Exec(QStringLiteral("create table cqBillIdStamp (FTableName text collate nocase not null,"
                               " FID integer not null, FStamp integer not null, primary key (FTableName, FID))"));
}

void SeedCoreRows()
{
    SeedAdministrator();
    SeedBillKinds();
    SeedModulesAndPermissions();
    SeedSystemParameters();
    SeedDesignedGridLayouts();
    SeedCompanyRow();
    SeedTips();
    // Print templates are added after creation by the report engine's own step.
}

} // namespace norix
