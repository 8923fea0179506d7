#pragma once
// Copies of the program opening one database, for the journal's tests (JournalCopies.cpp).
#include <QProcess>
#include <QString>
#include <QStringList>

namespace norix::test {

// The other process (the test program started with --helper):
//   mode DB [OPTION...]  opens the database; prints its journal mode ("ERR ..." when it does
//                        not open), then one save for each line of its input ("saved"), or
//                        its journal again for a line "j", its synchronous level for a
//                        line "s"; when it does not open, it waits for its input to end.
//                        The options: name=MEMO (the saves' memo, else "network"), own
//                        (the log's index of its own), slow, hold=FILE[@MOMENT] (held at
//                        its moment of the open), start=FILE (prints "ready", opens once
//                        the file is there), fault=journal (the sync of the rollback
//                        journal fails once), fault=unlink (the log's file cannot be
//                        removed, once), fault=unlink-always (nor ever after)
//   earlier DB           a copy of an earlier version on another computer
//   restore DB KIND FROM a restore whose commit meets a fault
//   save DB N GO         N saves of one row each once the file GO is there
//   fault DB KIND WORK   a save or a clearing whose commit meets a fault
// (JournalCopies.cpp says more of each.)
int JournalCopy(const QStringList &args);

// Runs a helper to its end with no input: what it printed.
QString runHelper(const QStringList &args);
// The next line the helper prints ("" when it ends first or nothing comes in time).
QString nextLine(QProcess &p, int msecs = 60000);
// The rows of the operation log with this memo, in the data module's database.
int count(const QString &memo);

// What the header of a database file records: its journal ("wal" when the file format
// bytes say the write-ahead log) and its application id. Read only while no connection of
// this process has the file open.
struct Header {
    QString journal;
    int applicationId = 0;
};
Header headerOf(const QString &file);
// Sets a database file's journal and mark as an earlier version or another computer left
// them, with no connection of this process open.
void setHeader(const QString &file, const char *journal, int mark);

// Opens the database in the test's process as a copy through a network share would ("NFS"),
// or as one on this computer's disk ("local").
bool openAs(const char *fileSystem, const QString &file);

// The kind of file system (statfs) a path lies on.
unsigned int kindOf(const QString &path);
// Binds `file` onto `onto` in a mount namespace of the test's own (the helpers it starts
// share it); false where the test may not mount.
bool bindMount(const QString &file, const QString &onto);

// What a helper that is refused the log prints.
inline const QString kLogRefused = QStringLiteral("ERR 另有程序以预写日志方式打开了这个数据库，通过网络共享打开的程序不能与它同时使用。"
                                                 "请关闭使用这个数据库的其他程序，然后再打开。");

} // namespace norix::test
