#pragma once
// The clock of the system. Tests may fix "now".
#include <QDate>
#include <QDateTime>

namespace norix {

QDateTime Now();
QDate Today();
// Fixes the clock at the given moment; an invalid value lets it run again.
void SetFixedNow(const QDateTime &moment);

// The program's own date texts; the machine's date settings are never changed.
QString DateText(const QDate &d);           // yyyy-MM-dd
QString DateTimeText(const QDateTime &dt);  // yyyy-MM-dd HH:mm:ss

} // namespace norix
