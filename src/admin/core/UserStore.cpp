/*
 * Reads and changes login users, the grants they hold and the permission items that modules offer.
 * A grant is a row of cq_UserPermission whose FPermissionID equals the FPerssionID of a
 * cq_ModulePermission row, so the two spellings name the same number. The changing functions test
 * the administrator right or the old password first, then the input, and open their DbTransaction
 * after any question, so no transaction waits for an answer. User ids arrive as text and become
 * numbers when bound. The signed-in user's name and stored password come from SysParas, which
 * ChangeOwnPassword also updates.
 */
#include "admin/core/UserStore.h"
#include "core/Password.h"
#include "core/uniData.h"
#include "core/uniFunctionPerm.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/Messages.h"
#include <QSqlQuery>

namespace norix {

namespace {

QString Text(const QVariant &v) { return VariantToText(v); }

// A text bound into a text column: never NULL.
QString Bound(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

// True when the user is the last valid administrator (removing or disabling him would
// leave nobody who can run the administration).
bool IsLastAdministrator(const QString &userId)
{
    // Someone who is not a valid administrator now cannot be the last one, so his own row is
    // tested first.
    const bool admin = QueryFirstValue(QStringLiteral("select count(*) from cq_user where FUserID=? and FIfAdmin=1 and FValid=1"),
                                       {userId.toLongLong()}).toInt() > 0;
    if (!admin)
        return false;
    // Counts the other valid administrators. With ids 1 and 5 both valid, asking for 1 counts one
    // and gives false; once 5 is invalid the count is zero and the answer is true.
    return QueryFirstValue(QStringLiteral("select count(*) from cq_user where FUserID<>? and FIfAdmin=1 and FValid=1"),
                           {userId.toLongLong()}).toInt() == 0;
}

// The module ids of a list "1101,1102" as numbers; empty when the list holds anything else.
QList<int> ModuleIdList(const QString &ids)
{
    QList<int> out;
    // Doubled commas are skipped and blanks around a number trimmed, so "1101,, 1102" gives 1101
    // and 1102.
    for (const QString &part : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        // One bad part empties the whole list: "1101,x" yields nothing rather than a partial grid.
        if (!ok)
            return {};
        out << id;
    }
    return out;
}

} // namespace

QList<TUserRow> LoadUsers()
{
    QList<TUserRow> out;
    QSqlQuery q = Data().Exec(QStringLiteral(
        "select FUserID, FUsreCode, FUserName, FValid, FIfAdmin, FDescription from cq_user order by FUserID"));
    // FValid and FIfAdmin count as set at exactly 1; NULL or another number reads as false.
    while (q.next())
        out << TUserRow{Text(q.value(0)), Text(q.value(1)), Text(q.value(2)), q.value(3).toInt() == 1,
                        q.value(4).toInt() == 1, Text(q.value(5))};
    return out;
}

QStringList UserNames()
{
    QStringList out;
    QSqlQuery q = Data().Exec(QStringLiteral("select distinct FUserName from cq_user order by FUserName"));
    while (q.next())
        out << Text(q.value(0));
    return out;
}

// The first refusal ends the call with the name of the control to return to. A missing permission
// gives an empty name, since no input caused it.
TAdminCheck AddUser(const QString &code, const QString &name, const QString &password1, const QString &password2,
                    const QString &typeText, const QString &description, bool valid)
{
    if (!CheckPermission(0))
        return TAdminCheck::Fail(QString());
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        MessageInfo(QStringLiteral("必须输入用户名称！"));
        return TAdminCheck::Fail(QStringLiteral("edusername"));
    }
    if (typeText.trimmed().isEmpty()) {
        MessageInfo(QStringLiteral("必须输入用户类型！"));
        return TAdminCheck::Fail(QStringLiteral("cbtype"));
    }
    if (password1.trimmed() != password2.trimmed()) {
        MessageError(QStringLiteral("两次输入的密码不相同，请重新输入。"));
        return TAdminCheck::Fail(QStringLiteral("edpw1"));
    }
    // Names are compared without regard to case, so "store1" is refused once "STORE1" exists.
    if (!QueryFirstValue(QStringLiteral("select FUserName from cq_user where upper(FUserName)=upper(?)"), {n}).isEmpty()) {
        MessageInfo(QStringLiteral("【用户名称】已经使用，请重新输入！"));
        return TAdminCheck::Fail(QStringLiteral("edusername"));
    }
    // Two blank passwords pass the comparison above and are stored as the hash of an empty text,
    // as ClearUserPassword does.
    const QString stored = MakePasswordHash(password1.trimmed());
    DbTransaction t;
    // Code and remark may be empty and go through Bound; the name is known to be non-empty here.
    // Any type text other than kAdminTypeText makes an ordinary user.
    Data().Exec(QStringLiteral("insert into cq_user (FUsreCode, FUserName, FPassword, FValid, FIfAdmin, FDescription)"
                               " values (?, ?, ?, ?, ?, ?)"),
                {Bound(code.trimmed()), n, stored, valid ? 1 : 0, typeText.trimmed() == kAdminTypeText ? 1 : 0,
                 Bound(description.trimmed())});
    t.commit();
    return TAdminCheck::Pass();
}

// The refusals come before the question, so nobody is asked about a deletion that will be turned
// down. The signed-in user and admin are recognised by name in any letter case, the last valid
// administrator by id.
bool DeleteUser(const QString &userId, const QString &userName)
{
    if (!CheckPermission(0))
        return false;
    if (userId.trimmed().isEmpty())
        return false;
    if (userName.toUpper() == SysParas.UserName.toUpper()) {
        MessageInfo(QStringLiteral("当前登录用户不能删除！"));
        return false;
    }
    if (userName.toUpper() == QLatin1String("ADMIN")) {
        MessageInfo(QStringLiteral("admin用户不能删除！"));
        return false;
    }
    if (IsLastAdministrator(userId)) {
        MessageInfo(QStringLiteral("【") + userName + QStringLiteral("】是唯一有效的系统管理员，不能删除！"));
        return false;
    }
    if (!AskYesNo(QStringLiteral("确实要删除用户【") + userName + QStringLiteral("】吗？")))
        return false;
    DbTransaction t;
    // The grants go in the same transaction as the user, so none stay behind for an id that is
    // gone.
    Data().Exec(QStringLiteral("delete from cq_UserPermission where FUserID=?"), {userId.toLongLong()});
    Data().Exec(QStringLiteral("delete from cq_user where FUserID=?"), {userId.toLongLong()});
    t.commit();
    return true;
}

bool ClearUserPassword(const QString &userId, const QString &userName)
{
    if (!CheckPermission(0))
        return false;
    if (userId.trimmed().isEmpty())
        return false;
    if (!AskYesNo(QStringLiteral("确实要清除用户【") + userName + QStringLiteral("】的密码吗？")))
        return false;
    DbTransaction t;
    // A cleared password is the hash of an empty text, not an empty column, so the stored value
    // keeps the same form as any other password.
    Data().Exec(QStringLiteral("update cq_user set FPassword=? where FUserID=?"), {MakePasswordHash(QString()), userId.toLongLong()});
    t.commit();
    return true;
}

bool SetUserValid(const QString &userId, const QString &userName, bool valid)
{
    if (!CheckPermission(0))
        return false;
    if (userId.trimmed().isEmpty())
        return false;
    if (userName.toUpper() == QLatin1String("ADMIN")) {
        MessageInfo(QStringLiteral("admin不允许进行此设置！"));
        return false;
    }
    // Making a user valid cannot take away the last administrator, so this test is for the other
    // direction.
    if (!valid && IsLastAdministrator(userId)) {
        MessageInfo(QStringLiteral("【") + userName + QStringLiteral("】是唯一有效的系统管理员，不能设置为失效！"));
        return false;
    }
    if (!AskYesNo(QStringLiteral("确实要使用户【") + userName + (valid ? QStringLiteral("】生效吗？") : QStringLiteral("】失效吗？"))))
        return false;
    DbTransaction t;
    Data().Exec(QStringLiteral("update cq_user set FValid=? where FUserID=?"), {valid ? 1 : 0, userId.toLongLong()});
    t.commit();
    return true;
}

// Builds the id list that ModulePermissions takes, for example "1101,1102" for a group with these
// two modules.
QString GroupModuleIds(int groupId)
{
    QStringList ids;
    QSqlQuery q = Data().Exec(QStringLiteral("select FModuleID from cq_Module where FParentID=? order by FIndex, FModuleID"), {groupId});
    while (q.next())
        ids << Text(q.value(0));
    return ids.join(QLatin1Char(','));
}

QList<TPermissionItem> ModulePermissions(const QString &moduleIds, const QString &userId)
{
    QList<TPermissionItem> out;
    const QList<int> ids = ModuleIdList(moduleIds);
    // An in list without values is not valid standard SQL, so an empty or unreadable id list ends
    // here.
    if (ids.isEmpty())
        return out;
    QStringList marks;
    // The user id must be the first argument because its placeholder, in the exists subquery,
    // stands before those of the in list. For two modules the marks become "?,?" and three values
    // are bound.
    SqlArgs args{userId.toLongLong()};
    for (int id : ids) {
        marks << QStringLiteral("?");
        args << id;
    }
    QSqlQuery q = Data().Exec(
        QStringLiteral("select p.FPerssionID, p.FModuleID, p.FName, exists (select 1 from cq_UserPermission u"
                       " where u.FUserID=? and u.FPermissionID=p.FPerssionID)"
                       " from cq_ModulePermission p where p.FModuleID in (%1) order by p.FModuleID, p.FIndex")
            .arg(marks.join(QLatin1Char(','))),
        args);
    while (q.next())
        out << TPermissionItem{q.value(0).toInt(), q.value(1).toInt(), Text(q.value(2)), q.value(3).toInt() != 0};
    return out;
}

bool SaveGrants(const QString &userId, const QList<TPermissionItem> &items)
{
    if (!CheckPermission(0))
        return false;
    DbTransaction t;
    for (const TPermissionItem &item : items) {
        if (item.FPerssionID == 0)
            continue;
        // The delete runs for ticked and unticked items alike: a ticked one ends with one row even
        // if it was granted before, an unticked one with none.
        Data().Exec(QStringLiteral("delete from cq_UserPermission where FUserID=? and FPermissionID=?"),
                    {userId.toLongLong(), item.FPerssionID});
        if (item.granted)
            Data().Exec(QStringLiteral("insert into cq_UserPermission (FUserID, FPermissionID) values (?, ?)"),
                        {userId.toLongLong(), item.FPerssionID});
    }
    t.commit();
    MessageInfo(QStringLiteral("权限分配成功。"));
    return true;
}

QStringList CopyTargets(const QString &sourceUserId)
{
    QStringList out;
    QSqlQuery q = Data().Exec(QStringLiteral("select FUserName from cq_user where FIfAdmin=0 and FUserID<>? order by FUserID"),
                              {sourceUserId.toLongLong()});
    while (q.next())
        out << Text(q.value(0));
    return out;
}

bool CopyPermissions(const QString &sourceUserId, const QString &sourceName, const QString &targetName)
{
    if (!CheckPermission(0))
        return false;
    if (targetName.isEmpty()) {
        MessageInfo(QStringLiteral("请选择一个用户！"));
        return false;
    }
    // The target is known by name alone; should two users share it, the lowest id is taken.
    const QString targetId = QueryFirstValue(QStringLiteral("select FUserID from cq_user where FUserName=? order by FUserID"), {targetName});
    if (targetId.isEmpty()) {
        MessageInfo(QStringLiteral("选择用户出错，请重新选择！"));
        return false;
    }
    if (!AskYesNo(QStringLiteral("将用户【") + sourceName + QStringLiteral("】的权限复制到用户【") + targetName + QStringLiteral("】。\r") +
                  QStringLiteral("注意：复制过程将清空用户【") + targetName + QStringLiteral("】原有的权限！\r") +
                  QStringLiteral("确实要复制吗？")))
        return false;
    // The target must be another user than the source, as CopyTargets provides: the delete runs
    // first, and for the same id the insert would find nothing left to copy.
    DbTransaction t;
    Data().Exec(QStringLiteral("delete from cq_UserPermission where FUserID=?"), {targetId.toLongLong()});
    Data().Exec(QStringLiteral("insert into cq_UserPermission (FUserID, FPermissionID)"
                               " select ?, FPermissionID from cq_UserPermission where FUserID=?"),
                {targetId.toLongLong(), sourceUserId.toLongLong()});
    t.commit();
    MessageInfo(QStringLiteral("权限复制成功。"));
    return true;
}

void GeneratePermissionItems(int nodeId, const QString &nodeCaption, const QList<TGeneratorRow> &rows)
{
    if (!CheckPermission(0))
        return;
    DbTransaction t;
    // Ids are rebuilt from node and suffix, so an item generated again gets its former id and
    // existing grants still match it; cq_UserPermission is not touched here.
    Data().Exec(QStringLiteral("delete from cq_ModulePermission where FModuleID=?"), {nodeId});
    for (const TGeneratorRow &r : rows) {
        // A checked row with blank text is dropped if needsText is set; otherwise it is stored
        // with the caption and a hyphen as its name.
        if (!r.checked || (r.needsText && r.text.trimmed().isEmpty()))
            continue;
        // The id is the node id followed by the suffix padded to two digits: node 1101 with suffix
        // 5 gives 110105, with suffix 30 gives 110130. UpgradeAuditPermissions computes the latter
        // as module * 100 + 30, so both must keep the same scheme.
        Data().Exec(QStringLiteral("insert into cq_ModulePermission (FPerssionID, FModuleID, FName, FDescription, FIndex)"
                                   " values (?, ?, ?, '', ?)"),
                    {QString::number(nodeId) + QStringLiteral("%1").arg(r.suffix, 2, 10, QLatin1Char('0')), nodeId,
                     nodeCaption + QLatin1Char('-') + r.text.trimmed(), r.index});
    }
    t.commit();
    MessageInfo(QStringLiteral("权限子项生成成功。"));
}

// Needs no administrator right: the old password is the test, and the row is found by the
// signed-in name in any letter case.
TAdminCheck ChangeOwnPassword(const QString &oldPassword, const QString &password1, const QString &password2)
{
    if (!CheckPassword(oldPassword, SysParas.Password)) {
        MessageError(QStringLiteral("原密码有误，请正确输入原来的密码。"));
        return TAdminCheck::Fail(QStringLiteral("foldpw"));
    }
    if (password1.trimmed() != password2.trimmed()) {
        MessageError(QStringLiteral("两次输入的密码不相同，请重新输入。"));
        return TAdminCheck::Fail(QStringLiteral("edpw1"));
    }
    const QString stored = MakePasswordHash(password1);
    DbTransaction t;
    const QSqlQuery q =
        Data().Exec(QStringLiteral("update cq_user set FPassword=? where upper(FUserName)=upper(?)"), {stored, SysParas.UserName});
    if (q.numRowsAffected() <= 0) {
        // Another workstation removed or renamed the user meanwhile.
        MessageError(QStringLiteral("用户【") + SysParas.UserName + QStringLiteral("】已不存在，密码没有修改。"));
        return TAdminCheck::Fail(QString());
    }
    t.commit();
    // The record follows after the commit, so a failed write leaves the old value in place. The
    // next change in this session is tested against the new one.
    SysParas.Password = stored;
    MessageInfo(QStringLiteral("密码修改成功，下次登录请使用新密码。"));
    return TAdminCheck::Pass();
}

} // namespace norix
