#pragma once
// A bill-list window opened in the main window for a test, with the reading of its grid by
// field name, the choice of a row by bill id and a search of one kind (and, for the lists
// with a partner box, a partner text).
#include "platform/ui/grid/TStringGridView.h"
#include <QApplication>
#include <QComboBox>
#include <QStringList>
#include <QtTest>

namespace norix::test {

template <class W>
struct BillListDriver {
    W *w;
    template <class Main>
    explicit BillListDriver(Main &main)
    {
        w = new W(main.HostWidget());
        main.AddChildWindow(w); // shown: the first search runs
        QApplication::processEvents();
    }
    TStringGridPlus &g() const { return w->advgrid->Grid(); }
    QString cell(const char *field, int row) const { return g().CellByField(QLatin1String(field), row); }
    QString footer(const char *field) const { return cell(field, g().FooterRow()); }
    QStringList column(const char *field) const
    {
        QStringList out;
        for (int r = g().FirstDataRow(); r <= g().LastDataRow(); ++r)
            out << cell(field, r);
        return out;
    }
    QStringList ids() const { return column("FInterID"); }
    void selectId(const QString &id) const
    {
        for (int r = g().FirstDataRow(); r <= g().LastDataRow(); ++r)
            if (cell("FInterID", r) == id) {
                w->advgrid->SetCurrentCell(2, r);
                return;
            }
        QFAIL("no such bill in the list");
    }
    void search(int kind, const QString &text = {}) const
    {
        w->edtype->blockSignals(true);
        w->edtype->setCurrentIndex(kind);
        w->edtype->blockSignals(false);
        if constexpr (requires { w->edcs; })
            w->edcs->setEditText(text);
        w->sbsearchClick();
    }
};

} // namespace norix::test
