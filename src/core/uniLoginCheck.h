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
    bool askNewPassword = false; // the password was cleared: a new one is asked at once
};

// The name is trimmed, the password is checked as core/Password.h says (blanks at its ends
// do not count). A match in an older strong form is replaced by today's form of the typed
// password (FPassword of the result is then the new value; when the write fails the user
// still signs in); so is the older digest of the empty password, a cleared password, which
// the empty text matches (askNewPassword is then set). Any other digest of the older kind
// matches nothing. Throws DbError when the query fails.
std::optional<LoginUser> FindLoginUser(const QString &typedName, const QString &typedPassword);

// True when a valid user of the name (trimmed) holds a digest of the older kind, which
// signs in no more, and the typed password gives that digest: the login then says what to
// do instead (to anyone else, the usual wrong-password text).
bool HasOlderPasswordDigest(const QString &typedName, const QString &typedPassword);

// What the login says to such a user.
QString OlderPasswordDigestText(const QString &userName);

// Sets the password of a valid administrator of the open database whose stored password is
// a digest of the older kind (a database brought over from the older system, where nobody
// could sign in to clear it): once, since the password set is of today's form. "" when it
// was set, else why not (Chinese). One write transaction that reads the row again.
QString SetOlderAdministratorPassword(const QString &userName, const QString &password);

// Opens the program's database file and sets DBFileName, DataPath and ConnString.
// False when the file cannot serve (nothing is created): *error then holds the cause in
// plain Chinese (missing, with the command that creates one; empty; not a database; a
// database of another program; not readable; in use past the wait). Working copies a restore
// cut short left beside the file are removed.
bool ConnectProgramDatabase(const QString &dbFile, QString *error = nullptr);

// Why the program's database file is not there, in plain Chinese. Where the data folder is a
// link to a folder that is missing or empty, or the file a link to a file that is missing,
// the share it stands for is most likely not mounted: the words say so and suggest no new
// database there (one made in the empty mount point would stay on this computer, apart from
// the firm's). Otherwise the file is missing and the words name the command that makes one.
QString MissingDatabaseText(const QString &dbFile);

// Why the opened database cannot take a save (the file is read-only, or its folder cannot
// hold the journal SQLite writes beside it), in plain Chinese; "" when it can.
QString DatabaseWriteProblem(const QString &dbFile);

} // namespace norix
