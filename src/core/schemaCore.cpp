// Access tables and the small settings tables the start of the program reads.
#include "core/md5.h"
#include "core/uniData.h"
#include "core/uniSchema.h"

namespace norix {

void CreateCoreTables()
{
    TfrmData &d = Data();
    d.Exec(QStringLiteral(
        "create table cq_user ("
        " FUserID integer primary key autoincrement,"
        " FUsreCode text collate nocase default '',"
        " FUserName text collate nocase default '',"
        " FPassword text collate nocase default '',"
        " FValid integer default 1,"
        " FIfAdmin integer default 0,"
        " FDescription text collate nocase default '')"));
    d.Exec(QStringLiteral("create table cq_UserPermission (FUserID integer, FPermissionID integer)"));
    d.Exec(QStringLiteral("create index ix_cq_UserPermission on cq_UserPermission(FUserID, FPermissionID)"));
    d.Exec(QStringLiteral(
        "create table pisysparameter ("
        " fitemid integer primary key, fname text collate nocase, fparameter text collate nocase,"
        " fbianliang text collate nocase, fhide integer default 0, findex integer)"));
    d.Exec(QStringLiteral("create table cqfriendhint (finterid integer primary key, fhint text collate nocase)"));
}

void SeedCoreRows()
{
    TfrmData &d = Data();
    d.Exec(QStringLiteral("insert into cq_user (FUserID, FUsreCode, FUserName, FPassword, FValid, FIfAdmin, FDescription)"
                          " values (1, '', 'admin', ?, 1, 1, ?)"),
           {PasswordDigest(QString()), QStringLiteral("系统管理员")});
}

} // namespace norix
