#pragma once
// What the report window tests share: opening a report from the main window's function
// table, finding a detail window a row opened, reading a grid column, closing the windows.
#include "../app/MainFixture.h"
#include "app/uniFunctionTable.h"
#include "platform/ui/FormRegistry.h"
#include "reports/ReportForm.h"
#include <QApplication>
#include <QMdiSubWindow>
#include <QStringList>

namespace norix::test {

// Runs the function entry and returns the report window it opened (null when none).
inline TReportForm *OpenReportFromMain(MainFixture &fx, const QString &control)
{
    if (!RunFunctionEntry(control, fx.main.get()))
        return nullptr;
    QApplication::processEvents();
    return qobject_cast<TReportForm *>(fx.main->ChildWindows().value(0)->widget());
}

// The detail windows open on their own; the newest of a class.
inline TReportForm *OpenReportDetail(const QString &cls)
{
    QApplication::processEvents();
    return qobject_cast<TReportForm *>(FormVariable(cls).data());
}

// The texts of a grid column over the data rows.
inline QStringList GridColumn(const TStringGridPlus &g, int col)
{
    QStringList out;
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        out << g.Cells(col, r);
    return out;
}

inline void CloseReportWindows()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TReportForm *>(w))
            w->close();
    QApplication::processEvents();
}

} // namespace norix::test
