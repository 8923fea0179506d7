#pragma once
// The data module's journal: where a database's file lies (this computer's disk, or a share),
// the file system without shared memory a copy through a share opens it with, taking a
// database back from the write-ahead log, and the journal each copy works on
// (TfrmData::chooseJournal, one table). For uniData.cpp; the rest of the program asks
// uniData.h.
#include "core/uniData.h"
#include <QString>

class QSqlDatabase;
class QSqlError;
struct sqlite3;

namespace norix {

// What a copy through a share is told while another copy runs on the log.
inline const QString kLogRefusedText = QStringLiteral("另有程序以预写日志方式打开了这个数据库，通过网络共享打开的程序不能与它同时使用。"
                                                      "请关闭使用这个数据库的其他程序，然后再打开。");

// The name (a URI) that opens a file through the share's file system.
QString ThroughShareName(const QString &file);

// Takes the open database back from the log to the rollback journal: "" when done, else why
// not (kLogRefusedText while another copy runs on the log, at once; an I/O error in its own
// words). Holds no lock when it returns.
QString LeaveLog(QSqlDatabase &db, const QString &file);

// The data module's connection while it is open through a share (nullptr otherwise): only a
// statement of it can meet the log another copy has taken.
void SetShareConnection(sqlite3 *h);

// SqlFailure for a statement of the connection `db`.
DbError FailureOn(const QSqlDatabase &db, const QSqlError &error, const QString &statement);

} // namespace norix
