#pragma once
// A bill-list window opened in the main window for a test, with the reading of its grid by
// field name, the choice of a row by bill id and a search of one kind (and, for the lists
// with a partner box, a partner text); and the kind box turned while a text stands typed in
// the to-date.
#include "lists/BillListFrame.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/grid/TStringGridView.h"
#include "ui/Typing.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QSpontaneKeyEvent>
#include <QStringList>
#include <QWheelEvent>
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
    // Runs an action on the chosen row as the list's command does: "open" (the double-click),
    // "delete" (删除), "audit", "un-audit", "void", and the sales list's "sign back" and "print".
    void act(const QString &action) const
    {
        if (action == QLatin1String("open"))
            w->advgridDblClick();
        else if (action == QLatin1String("delete"))
            w->sbdeleteClick();
        else if (action == QLatin1String("audit"))
            w->nAUDITClick();
        else if (action == QLatin1String("un-audit"))
            w->nfanshenClick();
        else if (action == QLatin1String("void"))
            w->nzuofeiClick();
        else if constexpr (requires { w->nqianhuiClick(); }) {
            if (action == QLatin1String("sign back"))
                w->nqianhuiClick();
            else if (action == QLatin1String("print"))
                w->nprintClick();
            else
                QFAIL("no such action");
        } else {
            QFAIL("no such action");
        }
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

// One notch of the mouse wheel over the kind box towards `kind`, as the system delivers it:
// handed to the box as its window hands on a wheel turn (the box takes the focus first).
inline void WheelNotch(QComboBox *box, int kind)
{
    const QPoint at = box->rect().center();
    QWheelEvent notch(at, box->mapToGlobal(at), {}, QPoint(0, box->currentIndex() > kind ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&notch);
    qApp->notify(box, &notch);
}

// A flick of the wheel over the kind box: `notches` notches towards `kind`, come together, as
// the system queues them: each is delivered before anything the one before set going runs.
inline void FlickNotches(QComboBox *box, int kind, int notches)
{
    for (int i = 0; i < notches; ++i)
        QMetaObject::invokeMethod(box, [box, kind] { WheelNotch(box, kind); }, Qt::QueuedConnection);
}

// Types a text into the list's to-date as a clerk does (a click into its text, then keys
// through the focused widget).
inline void TypeIntoToDate(TBillListFrame *w, const QString &typed)
{
    QLineEdit *e = LineEditOf(w->dtpto);
    QTest::mouseClick(e, Qt::LeftButton);
    QTRY_VERIFY(w->dtpto->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QCOMPARE(e->text(), typed);
}

// Types a text into the list's to-date and, without leaving the box, turns the kind box to
// `kind`: by one notch of the mouse wheel over it (`kind` the next kind up or down), as the
// system delivers a wheel (the box takes the focus first), or by a pick from its list (a
// click opens it, a click on the kind).
inline void TurnKindWhileDateTyped(TBillListFrame *w, const QString &typed, int kind, bool wheel)
{
    TypeIntoToDate(w, typed);
    if (QTest::currentTestFailed())
        return;
    QComboBox *box = w->edtype;
    if (wheel) {
        WheelNotch(box, kind);
    } else {
        QTest::mouseClick(box, Qt::LeftButton);
        QAbstractItemView *list = box->view();
        QTRY_VERIFY(list->isVisible());
        QTest::qWait(QApplication::doubleClickInterval() + 50); // a release at once only closes it
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(box->model()->index(kind, 0)).center());
        QTRY_VERIFY(!list->isVisible());
    }
    QCOMPARE(box->currentIndex(), kind);
    QTest::qWait(20); // the text is said once the event is over
}

} // namespace norix::test
