#pragma once
// A line-bill form opened as the windows open it, and typed into as a clerk would: header
// boxes left with Tab, grid cells ended with Enter, Chinese characters through the input
// method, commands by the name of their button or menu item.
#include "BillFixture.h"
#include "ui/Typing.h"
#include "bills/LineBillFrame.h"
#include "core/uniFunction.h"
#include "platform/Clock.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QtTest>

namespace norix::test {

// The master data, warehouses, settings and bill kinds of the form tests, on 2024-05-07.
inline void PrepareBillForms()
{
    AddBillData();
    Data().Exec(QStringLiteral("update cqproduct set FCBPrice='8.50', FFactoryPrice='12.50' where FModelID=1"));
    Data().Exec(QStringLiteral("insert into cqstock (FName) values ('成品仓库'), ('原材仓库')"));
    SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(9, 15, 0)));
}

// A form of class F shown at 1280 x 720, with bill id (a new bill for "0").
template <class F>
F *OpenBillForm(const QString &id = QStringLiteral("0"))
{
    auto *f = new F;
    f->resize(1280, 720);
    f->show();
    QApplication::setActiveWindow(f);
    if (id != QLatin1String("0")) {
        f->l_InterID = id;
        f->GetBillStatus();
    }
    QApplication::processEvents();
    return f;
}

// Clicks the button or triggers the menu item of that name.
inline void TriggerCommand(TLineBillFrame *form, const QString &name)
{
    if (QAbstractButton *b = form->Button(name))
        b->click();
    else if (QAction *a = form->MenuItem(name))
        a->trigger();
    else
        QFAIL(qPrintable(QStringLiteral("no command ") + name));
}

// Types into a header box and leaves it with Tab.
inline void TypeBox(TLineBillFrame *form, const char *name, const QString &text)
{
    QWidget *box = form->Box(QString::fromLatin1(name));
    QLineEdit *e = LineEditOf(box);
    QVERIFY2(e, name);
    box->setFocus();
    e->selectAll();
    TypeText(e, text);
    QTest::keyClick(e, Qt::Key_Tab);
}

// Types into a cell of the grid and ends the edit with Enter.
inline void TypeCell(TLineBillFrame *form, const char *field, int row, const QString &text)
{
    TStringGridView *g = form->advgrid;
    const int col = g->Grid().ColumnOfField(QString::fromLatin1(field));
    QVERIFY2(col > 0, field);
    QVERIFY2(g->EditCell(col, row), field);
    QLineEdit *e = LineEditOf(g->CurrentEditor());
    QVERIFY2(e, field);
    e->selectAll();
    TypeText(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

} // namespace norix::test
