// Stand-in tables for the bill and master tables whose full schema parts are not yet in
// SchemaParts(): the schema upgrade needs them to exist. Each is made only when missing,
// so the complete tables, once their parts create them, make this step do nothing.
// To be removed together with this file when those parts are in place.
#include "core/uniData.h"
#include "core/uniSchema.h"

namespace norix {

void CreateMissingUpgradeTables()
{
    static const char *const tables[] = {
        "create table if not exists cqsaleshoukuan (FInterID integer)",
        "create table if not exists cqcgfukuan (FInterID integer)",
        "create table if not exists cqproduct (FModelID integer)",
        "create table if not exists picuslink (FItemID integer primary key)",
        "create table if not exists cqsalebill (FInterID integer, FEntryID integer)",
        "create table if not exists cqorderbill (FInterID integer, FEntryID integer)",
        "create table if not exists cqstockbill (FInterID integer, FEntryID integer)",
        "create table if not exists cqcgbill (FInterID integer, FEntryID integer)",
    };
    for (const char *sql : tables)
        Data().Exec(QString::fromLatin1(sql));
}

} // namespace norix
