#pragma once
// The user check of the login: a valid cq_user row with the typed name whose stored
// password (core/Password.h) matches the typed password.
#include <QString>
#include <optional>

namespace norix {

struct LoginUser {
    QString FUserID;
    QString FUserName;
    QString FPassword;
    QString FIfAdmin;
    // Signed in by a digest of the older kind, which proves only half the password: the
    // user sets a new password before going on (nothing typed here is stored).
    bool mustSetPassword = false;
};

// The name is trimmed, the password is not. A match in an older strong form is replaced by
// today's form of the typed password (FPassword of the result is then the new value; when
// the write fails the user still signs in); a match by a digest of the older kind is left
// as it is and marks mustSetPassword. Throws DbError when the query fails.
std::optional<LoginUser> FindLoginUser(const QString &typedName, const QString &typedPassword);

// Opens the program's database file and sets DBFileName, DataPath and ConnString.
// False when the file cannot serve (nothing is created): *error then holds the cause in
// plain Chinese (missing, with the command that creates one; empty; not a database; a
// database of another program; not readable; in use past the wait). Working copies a restore
// cut short left beside the file are removed.
bool ConnectProgramDatabase(const QString &dbFile, QString *error = nullptr);

// Why the opened database cannot take a save (the file is read-only, or its folder cannot
// hold the journal SQLite writes beside it), in plain Chinese; "" when it can.
QString DatabaseWriteProblem(const QString &dbFile);

} // namespace norix
