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

// Why the program's database file is not there as a file, in plain Chinese. A link on the
// way to it (the file, the data folder, the program folder or any folder above) that leads to
// a place that is missing, or to a folder that holds nothing but hidden files (a mount point
// keeps its own .keep while nothing is mounted on it), is most likely a share that is not
// mounted: the words say so, naming the nearest such link to the file, and suggest no new
// database there (one made in the empty mount point would stay on this computer, apart from
// the firm's). The other odd places are named for what they are: a link that leads in a loop,
// a folder that may not be read, a path that is no plain file (a folder, a pipe, a device).
// Otherwise the file is missing and the words name the command that makes one, the running
// program's path. scripts/prepare-data.sh tells
// the same places apart by the same rules.
QString MissingDatabaseText(const QString &dbFile);

// Why the opened database cannot take a save, in plain Chinese; "" when it can. Asked where
// SQLite writes: of the real file (links resolved, RealFile) and of the real file's folder,
// which holds the journal; the words say which of the two it is (and, reached through a link,
// name the real one). A folder that cannot be written takes the saves of a connection on the
// log whose log and log index lie there writable: nothing is said then.
QString DatabaseWriteProblem(const QString &dbFile);

} // namespace norix
