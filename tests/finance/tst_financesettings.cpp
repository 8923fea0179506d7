// The finance settings window with its account and item editors, and the opening-balance
// window with its two dialogs: lists, adding, editing, deleting, refusals and permissions.
#include "../app/MainFixture.h"
#include "OtherSheetReader.h"
#include "ui/Shot.h"
#include "finance/uniINIyingshou.h"
#include "finance/uniINIyingshouADD.h"
#include "finance/uniaddcwaccount.h"
#include "finance/uniaddcwszitem.h"
#include "finance/unicwset.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/ui/grid/TStringGridView.h"
#include <QComboBox>
#include "platform/ui/DateBox.h"
#include "ui/Typing.h"
#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>

using namespace norix;

namespace {

// Drops the entry of column 0, so the list starts with column 1: a row reads back as "1", then the
// name from column 2, and so on. The row must have at least one column, since removeFirst may not
// be called on an empty list.
QStringList rowTexts(const TStringGridPlus &g, int row)
{
    QStringList out = g.RowTexts(row);
    out.removeFirst();
    return out;
}

// Answers the editors run by the windows with a step of the test, saving a picture of each.
struct Editors {
    // Runs once for each dialog opened. While it is empty the dialog is left untouched, and a
    // fresh QDialog's result is Rejected, so the window sees a cancelled editor.
    std::function<void(QDialog *)> step;
    QStringList shown;
    Editors()
    {
        // Stands in for the modal loop, so a click that opens an editor returns as soon as the
        // step has run. The lambda keeps this pointer, so the runner must not outlive the object.
        SetModalRunner([this](QDialog *d) {
            if (step)
                step(d); // the step shows the dialog's caption (FormShow)
            shown << d->windowTitle();
            // The result is whatever the step's button clicks left behind. A dialog that refused
            // its input still reads Rejected here, although a user would see it stay open.
            return d->result();
        });
    }
    // Takes the runner away before the object it points to is gone.
    ~Editors() { SetModalRunner({}); }
};

} // namespace

// Each test builds its own MainFixture and adds the rows it needs, so no test relies on the data
// of another. Within one test the steps do build on each other.
class TestFinanceSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::UseCjkFont(); }
    // Qt Test calls this before each test and each data row. The balances below are asked for as
    // of this same day.
    void init() { SetFixedNow(QDateTime(QDate(2024, 5, 21), QTime(9, 0))); }

    // One scenario in a fixed order: the account added first is the one edited, and the item
    // stored second is the one refused as a duplicate and then deleted. The log checked at the end
    // covers all of it.
    void accountsAndItems()
    {
        test::MainFixture fx;
        Tfrmcwset w;
        w.resize(900, 420);
        w.show();
        QCOMPARE(w.tvcwset->currentItem()->text(0), QStringLiteral("银行账户"));
        QCOMPARE(w.advgrid->Grid().Cells(3, 0), QStringLiteral("开户行"));
        QCOMPARE(w.advgrid->Grid().DataRowCount(), 1); // empty table: one empty row
        Editors editors;
        auto &msgs = fx.env.messages;

        // Add: a refused balance keeps the dialog open; then it is stored.
        editors.step = [&](QDialog *d) {
            auto *a = qobject_cast<Tfrmaddcwaccount *>(d);
            a->FormShow();
            a->edname->setText("澄犀电线");
            a->edbank->setText("工商银行佛山分行");
            a->edaccount->setText("6222 0210 0101 8888");
            // The thousands separator is what gets this balance refused; the same figure without
            // it is taken below.
            a->edbalance->setText("1,000");
            a->btnYESClick();
            // Rejected is also the value a QDialog starts with, so this shows that the refused
            // press did not accept the dialog.
            QCOMPARE(a->result(), int(QDialog::Rejected));
            a->edbalance->setText("1000");
            test::SaveShot(a, "finance-account-editor");
            a->btnYESClick();
        };
        w.sbAddLinkerClick();
        // One caption for two presses of the button: both happened in the same run of the dialog.
        QCOMPARE(editors.shown, QStringList{"银行账户 - 新增"});
        editors.step = {};
        QCOMPARE(msgs.texts(), QStringList{"【初始余额】输入有误！"});
        QCOMPARE(rowTexts(w.advgrid->Grid(), 1), (QStringList{"1", "澄犀电线", "工商银行佛山分行", "6222 0210 0101 8888", "1000"}));
        test::SaveShot(&w, "finance-settings-accounts");

        // Edit the listed account: the editor shows it, its own number passes.
        editors.shown.clear();
        editors.step = [&](QDialog *d) {
            auto *a = qobject_cast<Tfrmaddcwaccount *>(d);
            a->FormShow();
            QCOMPARE(a->edaccount->text(), QStringLiteral("6222 0210 0101 8888"));
            a->edbank->setText("建设银行");
            a->btnYESClick();
        };
        // The cell is given as column, then row. Row 0 holds the headings, so row 1 is the first
        // account, and the double click below opens the row chosen here.
        w.advgrid->SetCurrentCell(2, 1);
        w.advgridDblClick();
        QCOMPARE(editors.shown, QStringList{"银行账户 - 编辑"});
        QCOMPARE(w.advgrid->Grid().Cells(3, 1), QStringLiteral("建设银行"));

        // Items: a cancelled add still logs; the name of an expense item is refused for income.
        w.SelectNode("收支项目");
        // The same grid now carries the item columns, and the add and delete buttons below work on
        // items.
        QCOMPARE(w.advgrid->Grid().Cells(2, 0), QStringLiteral("项目名称"));
        editors.step = {};
        w.sbAddLinkerClick();
        editors.step = [&](QDialog *d) {
            auto *i = qobject_cast<Tfrmaddcwszitem *>(d);
            i->FormShow();
            QCOMPARE(i->edtype->currentText(), QStringLiteral("收入"));
            i->edname->setText("水电费");
            // Index 1 is 支出, as the listed row shows further down. The next dialog leaves the type
            // at 收入, so the two entries share only their name.
            i->edtype->setCurrentIndex(1);
            i->btnYESClick();
        };
        w.sbAddLinkerClick();
        msgs.clear();
        editors.step = [&](QDialog *d) {
            auto *i = qobject_cast<Tfrmaddcwszitem *>(d);
            i->FormShow();
            i->edname->setText("水电费");
            // Refused although the type differs: an item name may be used once over both types.
            i->btnYESClick();
            test::SaveShot(i, "finance-item-editor");
        };
        w.sbAddLinkerClick();
        QCOMPARE(msgs.texts(), QStringList{"【项目名称】已经使用，请重新输入！"});
        QCOMPARE(rowTexts(w.advgrid->Grid(), 1), (QStringList{"1", "水电费", "支出"}));
        test::SaveShot(&w, "finance-settings-items");

        // Delete after Yes.
        msgs.clear();
        msgs.answers = {true};
        w.advgrid->SetCurrentCell(2, 1);
        w.sbdeleteLinkerClick();
        QCOMPARE(msgs.texts(), QStringList{"确实要删除收支项目【水电费】吗？"});
        QCOMPARE(CountRows("cqcwszitem", "FItemID"), 0);
        // Each press of the add button leaves one entry, whatever became of the dialog. The three
        // for 收支项目 are the cancelled, the stored and the refused add, while the account has one
        // despite its refused first try.
        QCOMPARE(test::LogRows(), (QStringList{"财务资料设置|新增财务资料|银行账户", "财务资料设置|编辑财务资料|银行账户",
                                              "财务资料设置|新增财务资料|收支项目", "财务资料设置|新增财务资料|收支项目",
                                              "财务资料设置|新增财务资料|收支项目", "财务资料设置|删除财务资料|收支项目 水电费"}));
    }

    // The exports write the amounts (the total too) as numbers, as the reports do.
    void exportsWriteAmountsAsNumbers_data()
    {
        QTest::addColumn<bool>("opening"); // the opening balances, else the accounts
        // The heading text by which the test finds the column to read.
        QTest::addColumn<QString>("caption");
        // The figures expected under that heading from top to bottom, with the total last where
        // the list exports one.
        QTest::addColumn<QList<double>>("amounts");
        QTest::newRow("accounts") << false << "初始余额" << QList<double>{20000, 1500.5};
        // The one row is stored as -500 and exported with its sign turned, as 500. The second 500
        // is the total.
        QTest::newRow("opening receivables") << true << "初始应收余额" << QList<double>{500, 500};
    }
    void exportsWriteAmountsAsNumbers()
    {
        QFETCH(bool, opening);
        QFETCH(QString, caption);
        QFETCH(QList<double>, amounts);
        test::MainFixture fx;
        Data().Exec("insert into cqcwaccount (FItemID, FNAME, FBANK, FACCOUNT, FBALANCE) values"
                    " (1, '澄犀电线有限公司', '工商银行', '6222 0210', 20000), (2, '现金', '', '现金', 1500.5)");
        Data().Exec("insert into cqsaleshoukuan (FInterID, ftype, fbillno, FDate, fcs, famount, FBillStatus, fmemo)"
                    " values (1, 2, 'QC-1', '2024-01-01', '华南五金机电商行', -500, '', '期初')");
        const QString file = fx.env.folder() + "out.xlsx";
        FileDialogHooks hooks;
        // Answers the save dialog with a fixed path. The lambda refers to the local file name, so
        // the hooks are reset before this function ends.
        hooks.saveFile = [&](const QString &, const QString &, const QString &) { return file; };
        SetFileDialogHooks(hooks);
        if (opening) {
            TfrmINIyingshou w;
            w.show();
            w.sbexcelClick();
        } else {
            Tfrmcwset w;
            w.show();
            w.sbexcelClick();
        }
        SetFileDialogHooks({});
        const QJsonArray rows = test::SheetValuesByOtherProgram(file);
        QVERIFY(!rows.isEmpty());
        // Stays -1 if no heading matches, which the check after the loop catches before the column
        // is used as an index.
        int col = -1;
        for (int c = 0; c < rows.at(0).toArray().size(); ++c)
            if (rows.at(0).toArray().at(c).toArray().at(0).toString() == caption)
                col = c;
        QVERIFY(col >= 0);
        QList<double> read;
        // Row 0 holds the headings. The rest are read down to the last row, so a missing total or
        // an extra row makes the final comparison fail.
        for (int r = 1; r < rows.size(); ++r) {
            const QJsonArray cell = rows.at(r).toArray().at(col).toArray();
            // Each cell comes as a pair of value and type. The type must be n, for a number;
            // comparing the value alone would not tell an amount from its text.
            QCOMPARE(cell.at(1).toString(), QStringLiteral("n"));
            read << cell.at(0).toDouble();
        }
        QCOMPARE(read, amounts);
    }

    void settingsPermissions()
    {
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {100810}); });
        QVERIFY(fx.signedIn);
        Tfrmcwset w;
        Editors editors;
        // No row is chosen and no answer is prepared: the denial comes before an editor opens or a
        // question is asked, so exactly three denials are recorded.
        w.sbAddLinkerClick();
        w.sbdeleteLinkerClick();
        w.sbexcelClick();
        QVERIFY(editors.shown.isEmpty());
        QCOMPARE(fx.env.messages.texts(), (QStringList{kNoPermissionText, kNoPermissionText, kNoPermissionText}));
    }

    // 确定(&Y) pressed by its mnemonic while the date is typed stores the date typed; a text
    // that names no date is said, nothing is stored and the dialog stays open.
    void openingMnemonicReadsTheDateTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: nothing stored
        QTest::newRow("no date") << "2024-13-01" << "";
        QTest::newRow("a date") << "2024-03-05" << "2024-03-05";
    }
    void openingMnemonicReadsTheDateTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        test::MainFixture fx;
        Data().Exec("insert into picuslink (FItemID, FParentID, FHide, FName, FTYPE) values (101, 0, 0, '客户类', '客户'),"
                    " (102, 101, 0, '华南五金机电商行', '客户')");
        // Shown directly instead of through Editors, because this test needs real mouse and key
        // events.
        TfrmINIyingshouADD d;
        d.show();
        // Focus and mnemonics need an active, exposed window; without it the keys would not reach
        // the date box.
        QApplication::setActiveWindow(&d);
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.edcs->setEditText("华南五金机电商行");
        d.edyewuyuan->setEditText("李明");
        d.edamount->setText("1000");
        QLineEdit *e = test::LineEditOf(d.eddate);
        QTest::mouseClick(e, Qt::LeftButton);
        // Waits until the box has the focus and its whole text is selected, so that the typed keys
        // replace the old date instead of being mixed into it.
        QTRY_VERIFY(d.eddate->hasFocus() && e->selectedText() == e->text());
        QTest::keyClicks(QApplication::focusWidget(), typed);
        // A mnemonic clicks the button without moving the focus there, so no loss of focus hands
        // over the typed date first; the button's own handling has to read it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::AltModifier);
        QTest::qWait(150); // the button clicks a moment after its mnemonic
        // On an empty table group_concat gives null, which is compared as an empty string below.
        const QString rows = QueryFirstValue("select group_concat(fdate, ';') from cqsaleshoukuan");
        if (stored.isEmpty()) {
            QCOMPARE(fx.env.messages.texts(), QStringList{QStringLiteral("“%1”不是有效的日期").arg(typed)});
            QCOMPARE(rows, QString());
            QVERIFY(!d.l_IFOK);
        } else {
            QCOMPARE(fx.env.messages.texts(), QStringList());
            QCOMPARE(rows, stored);
            QVERIFY(d.l_IFOK);
        }
    }

    // Opening balances are kept in the bill tables as rows of ftype 2 with the sign turned, and
    // turned back for display. The test checks both sides, first for customers, then for
    // suppliers.
    void openingBalances()
    {
        test::MainFixture fx;
        Data().Exec("insert into picuslink (FItemID, FParentID, FHide, FName, FTYPE) values (101, 0, 0, '客户类', '客户'),"
                    " (102, 101, 0, '华南五金机电商行', '客户'), (103, 101, 0, '江西铜业供应站', '供应商')");
        TfrmINIyingshou w;
        w.resize(960, 400);
        w.show();
        QVERIFY(w.rbcs->isChecked());
        // The reference stays in use through every reload and the change to suppliers, as the
        // window refills this same grid.
        const TStringGridPlus &g = w.advgrid->Grid();
        QCOMPARE(g.Cells(4, 0), QStringLiteral("初始应收余额"));
        // An empty list keeps one blank row, so a count of 1 alone does not prove that a balance
        // is listed.
        QCOMPARE(g.DataRowCount(), 1);
        QCOMPARE(g.Cells(4, g.FooterRow()), QStringLiteral("0.00"));
        Editors editors;
        auto &msgs = fx.env.messages;

        // Sets the step, then presses the add button, which runs it at once. It serves customers
        // and suppliers alike, as both dialogs are a TOpeningDialog.
        auto add = [&](const QString &name, const QString &amount) {
            // Captures by value because the step stays in editors after this call has returned,
            // when the arguments may be gone.
            editors.step = [=](QDialog *d) {
                auto *o = qobject_cast<TOpeningDialog *>(d);
                o->FormShow();
                o->edcs->setEditText(name);
                o->edyewuyuan->setEditText("李明");
                o->edamount->setText(amount);
                o->eddate->setDate(QDate(2024, 1, 1));
                o->edmemo->setText("旧账结转");
                o->btnYESClick();
            };
            w.spnewbillClick();
        };
        add("华南五金机电商行", "1,000"); // refused: stays open, nothing saved
        QCOMPARE(msgs.texts(), QStringList{"【初始余额】输入有误！"});
        add("华南五金机电商行", "1000");
        add("新客户", "-50"); // a name not in the list is saved as typed
        QCOMPARE(editors.shown, (QStringList{"客户应收款初始化 【新增】", "客户应收款初始化 【新增】", "客户应收款初始化 【新增】"}));
        QCOMPARE(rowTexts(g, 1), (QStringList{"1", "华南五金机电商行", "李明", "1000.00", "2024-01-01", "旧账结转"}));
        QCOMPARE(rowTexts(g, 2), (QStringList{"2", "新客户", "李明", "-50.00", "2024-01-01", "旧账结转"}));
        // 1000 and -50 make 950; the refused 1,000 adds nothing.
        QCOMPARE(g.Cells(4, g.FooterRow()), QStringLiteral("950.00"));
        // Entered 1000 is stored as -1000 and -50 as 50. The status must be an empty text, not
        // null: a null would make the whole joined text null, and group_concat would skip that
        // row.
        QCOMPARE(QueryFirstValue("select group_concat(famount || ':' || ftype || ':' || FBillStatus, ';') from cqsaleshoukuan"),
                 QStringLiteral("-1000.0:2:;50.0:2:"));
        QCOMPARE(ReceivableBalance("华南五金机电商行", BalanceByPartner, "2024-05-21"), QStringLiteral("1000.00"));
        test::SaveShot(&w, "finance-opening-receivables");

        // Edit keeps the id; the dialog shows the amount as entered with two decimals.
        editors.shown.clear();
        editors.step = [&](QDialog *d) {
            auto *o = qobject_cast<TOpeningDialog *>(d);
            o->FormShow();
            QCOMPARE(o->edamount->text(), QStringLiteral("1000.00"));
            QCOMPARE(o->edcs->currentText(), QStringLiteral("华南五金机电商行"));
            o->edamount->setText("1200");
            test::SaveShot(o, "finance-opening-dialog");
            o->btnYESClick();
        };
        w.advgrid->SetCurrentCell(2, 1);
        w.advgridDblClickCell(2, 1);
        QCOMPARE(editors.shown, QStringList{"客户应收款初始化 【编辑】"});
        QCOMPARE(rowTexts(g, 1).mid(0, 4), (QStringList{"1", "华南五金机电商行", "李明", "1200.00"}));

        // Delete: No reloads and keeps; Yes deletes.
        msgs.clear();
        // The answers are used up in order, one for each question: No to the first delete, Yes to
        // the second.
        msgs.answers = {false, true};
        w.advgrid->SetCurrentCell(2, 2);
        w.sbdeleteClick();
        // Chosen again because the list was reloaded after the No.
        w.advgrid->SetCurrentCell(2, 2);
        w.sbdeleteClick();
        QCOMPARE(msgs.texts(), (QStringList{"确实要删除客户初始应收款【新客户-李明】吗？", "确实要删除客户初始应收款【新客户-李明】吗？"}));
        QCOMPARE(g.DataRowCount(), 1);

        // Suppliers.
        w.rbgys->setChecked(true);
        // Checking the supplier button has already refilled the grid, with no further search call.
        QCOMPARE(g.Cells(2, 0), QStringLiteral("供应商"));
        editors.shown.clear();
        add("江西铜业供应站", "2500");
        QCOMPARE(editors.shown, QStringList{"供应商应付款初始化 【新增】"});
        // Skips the row number and compares name, salesman and amount only.
        QCOMPARE(rowTexts(g, 1).mid(1, 3), (QStringList{"江西铜业供应站", "李明", "2500.00"}));
        QCOMPARE(PayableBalance("江西铜业供应站", BalanceByPartner, "2024-05-21"), QStringLiteral("2500.00"));
        test::SaveShot(&w, "finance-opening-payables");
    }
};

QTEST_MAIN(TestFinanceSettings)
#include "tst_financesettings.moc"
