#pragma once
// The data module's journal: where a database's file lies (this computer's disk, or a share),
// the file system without shared memory a copy through a share opens it with, taking a
// database back from the write-ahead log, and the journal each copy works on
// (TfrmData::chooseJournal, one table). For uniData.cpp; the rest of the program asks
// uniData.h, but for where SQLite writes (RealFile: the sign-in's write check) and the words
// of a database held past the busy wait (the upgrade at the start waits for it).
#include "core/uniData.h"
#include <QString>

class QSqlDatabase;
class QSqlError;
struct sqlite3;

namespace norix {

// The cause SqlFailure gives when another connection held the database past the busy wait
// (kBusyTimeoutMs): nothing of the statement's transaction was written.
inline const QString kDatabaseBusyText = QStringLiteral("数据库正被其他程序使用，请稍后再试。");

// What a copy through a share is told while another copy runs on the log.
inline const QString kLogRefusedText = QStringLiteral("另有程序以预写日志方式打开了这个数据库，通过网络共享打开的程序不能与它同时使用。"
                                                      "请关闭使用这个数据库的其他程序，然后再打开。");

// The file a path names, links resolved (the path made absolute when it is not there): the
// journal, the log and the log's index lie beside it.
QString RealFile(const QString &file);

// Why the journal cannot follow the database file, "" when it can (or the file is not there):
// SQLite finds the journal, the log and the log's index by the name it opens, so a file with
// a second name (a hard link) or one mounted on its own would let copies work on journals of
// their own. Asked of the path only (stat), never through a descriptor of the file.
QString JournalIdentityProblem(const QString &file);

// What a reader through a share (a report, a backup file read) is told of a database on the
// log: it reads no frozen file, which a copy on the log may be writing.
inline const QString kShareReaderRefusedText =
    QStringLiteral("这个数据库文件处于预写日志方式（另有程序以预写日志方式打开了它，或它是这样一个数据库的复制），"
                   "通过网络共享打开的程序不能读取它。请关闭使用它的其他程序；它是复制的文件时，"
                   "请在存放它的电脑上用数据备份做一个备份文件，然后再打开。");

// The name (a URI) that opens a file through the share's file system.
QString ThroughShareName(const QString &file);

// Takes the open database back from the log to the rollback journal: "" when done, else why
// not (kLogRefusedText while another copy runs on the log, at once; an I/O error in its own
// words, with a line in the program's log). A log's index (-shm) no copy holds, a crashed
// copy's, goes with the log. Holds no lock when it returns.
QString LeaveLog(QSqlDatabase &db, const QString &file);

// The data module's connection while it is open through a share (nullptr otherwise): only a
// statement of it can meet the log another copy has taken.
void SetShareConnection(sqlite3 *h);

// SqlFailure for a statement of the connection `db`.
DbError FailureOn(const QSqlDatabase &db, const QSqlError &error, const QString &statement);

} // namespace norix
