#pragma once
// Helpers of the master-data window tests: a scripted modal runner, reading a list window's
// rows by field name, and a clerk without the administrator's rights.
#include "../app/MainFixture.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QDialog>
#include <QtTest>
#include <functional>

namespace norix::test {

// Runs every modal dialog through the script: the dialog is shown (so that its show
// handler runs), handed to the script, and its result returned. Dialogs without a script
// are only recorded and rejected.
struct ScriptedDialogs {
    ScriptedDialogs()
    {
        SetModalRunner([this](QDialog *d) -> int {
            d->show();
            QCoreApplication::processEvents();
            shown << d->windowTitle();
            int result = QDialog::Rejected;
            if (script)
                result = script(d);
            d->hide();
            return result;
        });
    }
    ~ScriptedDialogs() { SetModalRunner({}); }
    std::function<int(QDialog *)> script;
    QStringList shown;
};

// The texts of one field over the data rows of a grid.
inline QStringList Column(const TStringGridView *grid, const QString &field)
{
    QStringList out;
    const TStringGridPlus &g = grid->Grid();
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        out << g.CellByField(field, r);
    return out;
}

// Makes the row whose field holds the text current; false when there is none.
inline bool SelectRow(TStringGridView *grid, const QString &field, const QString &text)
{
    const TStringGridPlus &g = grid->Grid();
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        if (g.CellByField(field, r) == text) {
            grid->SetCurrentCell(1, r);
            return true;
        }
    return false;
}

// A double-click on a data row, as the grid reports it (the row becomes current first).
inline void DoubleClickRow(TStringGridView *grid, int row)
{
    grid->SetCurrentCell(1, row);
    emit grid->cellDblClicked(1, row);
}

inline void SignInAsClerk(const QList<int> &grants)
{
    SysParas.UserID = AddClerk("clerk", grants);
    SysParas.UserName = "clerk";
    SysParas.IfAdmin = "0";
}

} // namespace norix::test
