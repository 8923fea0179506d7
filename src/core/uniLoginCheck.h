#pragma once
// The user check of the login: a valid cq_user row with the typed name and the digest of
// the typed password.
#include <QString>
#include <optional>

namespace norix {

struct LoginUser {
    QString FUserID;
    QString FUserName;
    QString FPassword;
    QString FIfAdmin;
};

// The name is trimmed, the password is not. Throws DbError when the query fails.
std::optional<LoginUser> FindLoginUser(const QString &typedName, const QString &typedPassword);

// Opens the program's database file and sets DBFileName, DataPath and ConnString.
// False when the file is missing or not a database (nothing is created).
bool ConnectProgramDatabase(const QString &dbFile, QString *error = nullptr);

} // namespace norix
