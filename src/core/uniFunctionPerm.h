#pragma once
// Permissions and the operation log.
//
// A permission id is module x 100 + action code (10 open, 11 new/edit, 12 delete,
// 13 print/export, 14 un-audit, 15 void, 16 sign back, 17 money panel, 18 other users'
// bills, 20 change salesperson / see cost, 30 audit); 0 means administrators only.
#include <QString>

namespace norix {

// The refusal every caller shows (information box) when HasPermission is false.
inline const QString kNoPermissionText = QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");

// True when the signed-in user may do the action, as his row of cq_user says at this moment
// (another workstation may have changed it since the sign-in; the flag read then is not
// trusted): never for a user that is gone or not valid; always for a valid administrator
// (FIfAdmin 1); else when cq_UserPermission holds the id for the user. Without a signed-in
// user id the answer is false. Shows nothing; database errors propagate as DbError.
bool HasPermission(int permissionId);

// True when the signed-in user is a valid administrator by his row at this moment.
bool SignedInIsAdministrator();

// HasPermission for a handler: on a refusal shows kNoPermissionText, on a database error
// its message; true only when the user may go on.
bool CheckPermission(int permissionId);

// Writes one row to piOperation: the user name as it is, module, function and memo
// trimmed; the database fills the time. Database errors propagate as DbError. Returns the
// row's id: a save looks for it after a commit that failed (OperationStored).
qint64 LogOperation(const QString &module, const QString &function, const QString &memo = {});
// True when the row LogOperation wrote (its id and memo) is in the database.
bool OperationStored(qint64 row, const QString &memo);

} // namespace norix
