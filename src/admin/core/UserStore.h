#pragma once
// Login users and their permissions, without any widget: the user list, a new user, the
// actions of the user list (delete, clear password, valid / invalid), the permission grid
// of a module, grants, the permission copy, the item generator, and the change of the
// signed-in user's own password. Each routine shows its messages and asks its questions
// through platform/Messages.h; every change is one write transaction. The administration
// (all but the lists and the own password change) runs only while the signed-in user is a
// valid administrator by his row at that moment (CheckPermission(0)): one demoted, made
// invalid or deleted by another workstation is refused from a window he kept open.
#include <QList>
#include <QString>
#include <QStringList>

namespace norix {

inline const QString kAdminTypeText = QStringLiteral("系统管理员");
inline const QString kUserTypeText = QStringLiteral("普通用户");

struct TUserRow {
    QString FUserID;
    QString FUsreCode;
    QString FUserName;
    bool FValid = false;
    bool FIfAdmin = false;
    QString FDescription;
};

// Every user, by id.
QList<TUserRow> LoadUsers();
// The names of every user, each once, ascending.
QStringList UserNames();

// The outcome of a checked entry: ok, or the control whose input was refused.
struct TAdminCheck {
    bool ok = true;
    QString focus;
    static TAdminCheck Pass() { return {}; }
    static TAdminCheck Fail(const QString &box) { return {false, box}; }
};

// A new user (the new-user dialog). Name and remark are trimmed, the two passwords compared
// trimmed and the trimmed one stored (core/Password.h). Fails with the box name
// ("edusername", "cbtype", "edpw1").
TAdminCheck AddUser(const QString &code, const QString &name, const QString &password1, const QString &password2,
                    const QString &typeText, const QString &description, bool valid);

// The actions of the user list on the user with that id and name; each shows its refusal
// or asks its question and gives true when it changed the database.
bool DeleteUser(const QString &userId, const QString &userName);
bool ClearUserPassword(const QString &userId, const QString &userName);
bool SetUserValid(const QString &userId, const QString &userName, bool valid);

// One permission item of the permission grid.
struct TPermissionItem {
    int FPerssionID = 0;
    int FModuleID = 0;
    QString FName;
    bool granted = false;
};

// The modules of a group, joined with "," (empty when none).
QString GroupModuleIds(int groupId);
// The items of the listed modules (ids joined with ","), by module and order, each with
// whether the user holds it.
QList<TPermissionItem> ModulePermissions(const QString &moduleIds, const QString &userId);
// Writes the check boxes of the shown items for the user (items not listed stay as they
// are) and says "权限分配成功。"; false when the user may not (the refusal was said).
bool SaveGrants(const QString &userId, const QList<TPermissionItem> &items);

// The users a permission copy may go to: every ordinary user but the source, by id.
QStringList CopyTargets(const QString &sourceUserId);
// Copies the source's grants to the named user after the question; true when copied.
bool CopyPermissions(const QString &sourceUserId, const QString &sourceName, const QString &targetName);

// One row of the item generator: the id suffix, the order, checked, the text.
struct TGeneratorRow {
    int suffix = 10;
    int index = 1;
    bool checked = false;
    QString text;
    bool needsText = false; // the special rows are skipped when their text is empty
};
// Replaces the items of the module (or group) node by the checked rows; says so.
void GeneratePermissionItems(int nodeId, const QString &nodeCaption, const QList<TGeneratorRow> &rows);

// The password change of the signed-in user: the old password is tested against the
// stored value held since the login; the new one is stored (core/Password.h: blanks at its
// ends do not count, as at the login) and kept in the settings record, and the change is
// said. Fails with the box name ("foldpw", "edpw1"; "" when the user's row is gone).
TAdminCheck ChangeOwnPassword(const QString &oldPassword, const QString &password1, const QString &password2);

} // namespace norix
