#pragma once
// The tables the settings, permission, log and picture routines read, with only the columns
// they touch, for databases made before the whole schema exists. "if not exists": on a
// database that has them already nothing changes.
#include "core/uniData.h"
#include <QSqlQuery>

namespace norix::test {

inline void EnsureFixtureTables()
{
    TfrmData &d = Data();
    d.Exec("create table if not exists cqStockBillType (FTypeID integer, FName text collate nocase,"
           " FPrefix text collate nocase, FCaptionName text collate nocase)");
    d.Exec("create table if not exists cqstandard (FItemID integer, FName text collate nocase, fhide integer default 0,"
           " FDefault integer default 0)");
    d.Exec("create table if not exists cqunit (FItemID integer, FName text collate nocase, FDefault integer default 0)");
    d.Exec("create table if not exists cq_doc_photo (FName text collate nocase, FContent blob)");
    d.Exec("create table if not exists piOperation (FItemID integer primary key autoincrement,"
           " FDateTime text default (strftime('%Y-%m-%d %H:%M:%S','now','localtime')),"
           " FUserName text collate nocase, FModule text collate nocase, FFunction text collate nocase,"
           " FMemo text collate nocase)");
}

} // namespace norix::test

namespace norix::test {

// Sets a system parameter row (active), adding it when missing.
inline void SetParameter(const QString &name, const QString &value)
{
    TfrmData &d = Data();
    QSqlQuery q = d.Exec("select count(*) from pisysparameter where fname=?", {name});
    q.next();
    if (q.value(0).toInt() > 0) {
        d.Exec("update pisysparameter set fparameter=?, fhide=0 where fname=?", {value, name});
    } else {
        d.Exec("insert into pisysparameter (fitemid, fname, fparameter, fbianliang, fhide, findex)"
               " values ((select coalesce(max(fitemid),0)+1 from pisysparameter), ?, ?, '', 0,"
               " (select coalesce(max(findex),0)+1 from pisysparameter))",
               {name, value});
    }
}

} // namespace norix::test
