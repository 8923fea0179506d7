#pragma once
// The worksheet name of an export of a run over a date range, shared by the report windows
// and the other windows that export a run (the batch window of the delivery notes).
#include <QDate>
#include <QString>
#include <QStringList>

namespace norix {

// The texts the run was made for joined by "-", then "(from至to)"
// ("甲公司(2026-12-01至2026-12-31)").
QString RangeSheetName(const QStringList &texts, const QDate &from, const QDate &to);

} // namespace norix
