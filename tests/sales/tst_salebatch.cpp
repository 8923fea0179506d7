// The batch window of the delivery notes as a clerk uses it, on notes saved by the program:
// its boxes ticked one by one, 批量打印 and the list it rebuilds, and a search that failed.
#include "../app/MainFixture.h"
#include "../bills/BillFormTyping.h"
#include "../bills/SaleNoteFixture.h"
#include "TestEnv.h"
#include "bills/core/BillSave.h"
#include "bills/core/LineBillKind.h"
#include "core/BillKind.h"
#include "core/uniFunctionQuery.h"
#include "platform/FileDialogs.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "platform/ui/sheet/SheetIO.h"
#include "printing/unibillprintselect.h"
#include "sales/lists/uniSaleBatch.h"
#include "ui/Typing.h"
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace norix;
using namespace norix::test;

namespace {

constexpr int kTick = 2, kCustomer = 6; // the columns of the box and of the customer

// Saves a delivery note of the customer and date through the program's save; its id.
QString saveNote(const QString &customer, const QString &date)
{
    BillHeader h = SaleNoteHeader(customer);
    h.insert(QStringLiteral("fdate"), date);
    TStringGridPlus lines;
    SaleNoteLines(lines);
    const LineBillSaveResult r = SaveLineBill(*FindLineBillKind(BillKindId::SaleBill), TBillRef(), h, lines);
    if (!r.saved)
        qFatal("the note was not saved");
    return r.interId;
}

QString stored(const QString &id)
{
    return QueryFirstValue(QStringLiteral("select distinct FBillStatus from cqsalebill where FInterID=?"), {id});
}

} // namespace

class TestSaleBatch : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TfrmSaleBatch> w;
    QStringList notes; // 甲公司 05-06, 乙公司 05-07, 甲公司 05-08

    // The batch window of the mode over May 2024, shown and active.
    void open(int mode)
    {
        w = std::make_unique<TfrmSaleBatch>();
        w->l_TYPE = mode;
        w->dtpfrom->setDate(QDate(2024, 5, 1));
        w->dtpto->setDate(QDate(2024, 5, 31));
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    QStringList listed() const
    {
        const TStringGridPlus &g = w->advgrid->Grid();
        QStringList ids;
        for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
            ids << g.Cells(1, r);
        return ids;
    }
    // A press and release of the left button on the cell, on the grid's viewport; a double
    // click: a second press that is a double click, and its release.
    void click(int col, int row, bool twice = false) const
    {
        TStringGridView *view = w->advgrid;
        const QPoint at =
            view->visualRect(view->model()->index(row - view->Grid().FirstDataRow(), col)).center();
        QVERIFY(view->viewport()->rect().contains(at));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        if (twice) {
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
        }
    }
    // Types the text into the date box as a clerk does: a click on its text, then the keys.
    static void typeDate(TDateBox *box, const QString &text)
    {
        QLineEdit *e = LineEditOf(box);
        QTest::mouseClick(e, Qt::LeftButton);
        QTRY_VERIFY(box->hasFocus() && e->selectedText() == e->text());
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

private slots:
    void initTestCase() { UseCjkFont(); }
    void init()
    {
        env = std::make_unique<TestEnv>();
        PrepareBillForms();
        notes = {saveNote(QStringLiteral("甲公司"), QStringLiteral("2024-05-06")),
                 saveNote(QStringLiteral("乙公司"), QStringLiteral("2024-05-07")),
                 saveNote(QStringLiteral("甲公司"), QStringLiteral("2024-05-08"))};
    }
    void cleanup()
    {
        w.reset();
        SetModalRunner({});
        SetFileDialogHooks({});
        env.reset();
    }

    // A click on a box ticks it and a second click unticks it, one row at a time; Space
    // toggles the box of the row whose cell is current, whichever cell of the row it is; a
    // double click on a box toggles it once and opens no bill; no other cell takes typing.
    // 批量签回 then signs back the ticked note alone.
    void boxesTickOneByOne()
    {
        open(2);
        QCOMPARE(listed(), notes);
        TStringGridView *view = w->advgrid;
        click(kTick, 2);
        QCOMPARE(w->TickedIds(), QStringList{notes[1]});
        click(kTick, 1);
        QCOMPARE(w->TickedIds(), (QStringList{notes[0], notes[1]}));
        click(kTick, 1);
        QCOMPARE(w->TickedIds(), QStringList{notes[1]});

        click(kCustomer, 3);
        QTRY_COMPARE(QApplication::focusWidget(), view);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w->TickedIds(), (QStringList{notes[1], notes[2]}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(w->TickedIds(), QStringList{notes[1]});
        QTest::qWait(QApplication::doubleClickInterval() + 50); // when a click's editor would open
        QVERIFY(!view->CurrentEditor());
        QTest::keyClicks(QApplication::focusWidget(), "x");
        QVERIFY(!view->CurrentEditor());
        QCOMPARE(view->Grid().Cells(kCustomer, 3), QStringLiteral("甲公司"));

        QSignalSpy opened(view, &TStringGridView::cellDblClicked); // opens the row's bill
        click(kTick, 1, true);
        QCOMPARE(w->TickedIds(), (QStringList{notes[0], notes[1]}));
        QCOMPARE(opened.count(), 0);
        click(kTick, 1);
        QCOMPARE(w->TickedIds(), QStringList{notes[1]});

        env->messages.clear();
        QTest::mouseClick(w->sbbatchqianhui, Qt::LeftButton);
        QCOMPARE(env->messages.texts(), QStringList{"已签回 1 张送货单。"});
        QCOMPARE(stored(notes[0]), QStringLiteral("未审核"));
        QCOMPARE(stored(notes[1]), QStringLiteral("已签回"));
        QCOMPARE(stored(notes[2]), QStringLiteral("未审核"));
        QCOMPARE(listed(), (QStringList{notes[0], notes[2]}));
    }

    // 批量打印 (through the template dialog) prints the ticked notes, then rebuilds the list from
    // the search it shows, whatever the boxes hold since (a customer and a date typed, a date
    // that names none, a search refused for it): every note of it again, none ticked.
    void batchPrintRebuildsFromTheSearchShown_data()
    {
        QTest::addColumn<QString>("typed"); // into 从, after 乙公司 into the customer box
        QTest::addColumn<bool>("search");   // 搜索 clicked before 批量打印
        QTest::newRow("a date") << "2024-05-07" << false;
        QTest::newRow("no date") << "2024-13" << false;
        QTest::newRow("no date, the search refused") << "2024-13" << true;
    }
    void batchPrintRebuildsFromTheSearchShown()
    {
        QFETCH(QString, typed);
        QFETCH(bool, search);
        QStringList printed;
        SetModalRunner([&](QDialog *d) {
            if (auto *select = qobject_cast<Tfrmbillprintselect *>(d))
                printed << select->l_IDs;
            return int(QDialog::Rejected);
        });
        open(1);
        QCOMPARE(listed(), notes);
        QTest::mouseClick(w->sballyes, Qt::LeftButton);
        w->edcs->setEditText(QStringLiteral("乙公司"));
        typeDate(w->dtpfrom, typed);
        if (search) {
            QTest::mouseClick(w->sbsearch, Qt::LeftButton);
            QTest::qWait(20); // the text is said once the click is over
            QCOMPARE(w->TickedIds(), notes); // not run: the rows and ticks stay
        }
        QTest::mouseClick(w->sbbatchprint, Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(printed, QStringList{notes.join(QLatin1Char(','))});
        QCOMPARE(listed(), notes);
        QCOMPARE(w->TickedIds(), QStringList());
        QVERIFY(LogRows().contains(QStringLiteral("批量打印 - 送货单|打印|批量打印")));
    }

    // A search that fails empties the grid and forgets the search before it: an export is then
    // named by the boxes (the failed search), not by rows the grid no longer holds, and
    // 批量打印 finds nothing ticked.
    void aFailedSearchForgetsTheOneBefore()
    {
        const QString file = env->folder() + QStringLiteral("batch.xlsx");
        FileDialogHooks hooks;
        hooks.saveFile = [&](const QString &, const QString &, const QString &) { return file; };
        SetFileDialogHooks(hooks);
        open(1);
        QCOMPARE(listed(), notes);
        w->sballyesClick();
        w->edcs->setEditText(QStringLiteral("乙公司"));
        Data().Exec("alter table cqsalebill rename to cqsalebill_away");
        env->messages.clear();
        QTest::mouseClick(w->sbsearch, Qt::LeftButton);
        Data().Exec("alter table cqsalebill_away rename to cqsalebill");
        QCOMPARE(env->messages.all.size(), 1); // the failure said
        QCOMPARE(listed(), QStringList{QString()});
        QTest::mouseClick(w->sbexcel, Qt::LeftButton);
        QCOMPARE(ReadSheetNames(file), QStringList{"乙公司(2024-05-01至2024-05-31)"});
        env->messages.clear();
        QTest::mouseClick(w->sbbatchprint, Qt::LeftButton);
        QCOMPARE(env->messages.texts(), QStringList{"您还没有选择批量打印的单据!"});
    }
};

QTEST_MAIN(TestSaleBatch)
#include "tst_salebatch.moc"
