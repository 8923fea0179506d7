// The customer list window, the partner class and record dialogs and the customer picker:
// listing and search, the commands with their permissions, questions and log rows, the
// record dialog's pages, keys and checks, the picker's answer.
#include "MasterFixture.h"
#include "masterdata/uniAddCustomerClass.h"
#include "masterdata/uniCustomer.h"
#include "masterdata/uniCustomerSelect.h"
#include "masterdata/uniModCustomer.h"
#include "platform/ui/grid/unigridsetting.h"
#include "ui/Shot.h"
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace norix;
using namespace norix::test;

namespace {

// Classes 客户 (1), 供应商 (2), 华南 (3); partners 10-14.
void addFixture()
{
    // Classes and partners share the table picuslink: a class has FParentID 0, a partner the
    // FItemID of its class. 客户 and 供应商 are not inserted here, so TestEnv has to supply them.
    Data().Exec("insert into picuslink (FItemID, FParentID, FName, FHide, FIndex) values (3, 0, '华南', 0, 3)");
    const char *rows[][7] = {
        // id, parent, name, type, code, phone, city
        {"10", "1", "东方电器厂", "客户", "DF-01", "020-8888", "广州"},
        {"11", "1", "广州线缆", "客户", "GZ-01", "020-7777", "佛山"},
        {"12", "2", "广州铜材", "供应商", "TC-01", "020-6666", "广州"},
        {"13", "3", "深圳机电", "客户", "SZ-01", "0755-1234", "深圳"},
        {"14", "1", "停用客户", "客户", "", "020-5555", "广州"},
    };
    // The id is bound a second time as FIndex, which gives partners the same order by index as by
    // id.
    for (const auto &r : rows)
        Data().Exec("insert into picuslink (FItemID, FParentID, FName, FTYPE, FBianma, fphone, fcity, FIndex, fgroup)"
                    " values (?, ?, ?, ?, ?, ?, ?, ?, '重点')",
                    {r[0], r[1], QString::fromUtf8(r[2]), QString::fromUtf8(r[3]), r[4], r[5], QString::fromUtf8(r[6]), r[0]});
    // Partner 14 has the city 广州 and a 020 number, so it would turn up in the searches below if
    // hidden rows counted.
    Data().Exec("update picuslink set FHide=1 where FItemID=14");
    // Emptied last, so that LogRows() returns just what the window under test writes.
    Data().Exec("delete from piOperation");
}

// Looks through the top level of the tree, as findItems() does not descend without
// Qt::MatchRecursive. It returns null for an unknown name, which classCommands() uses to test
// whether a class exists.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

// The test slots that list partners start from TestEnv and then addFixture(), and the window is
// made after both because it reads the tables when shown. Dialogs opened by a command are handled
// by the script set just before it, and messages are collected in env.messages.
class TestCustomerWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseCjkFont(); }
    void listAndSearch();
    void partnerCommands();
    void classCommands();
    void permissions();
    void recordDialog();
    void picker();
};

// Follows one window through its three sources of rows: the class selected at the start, a search
// over all classes, and a class picked after the search.
void TestCustomerWindows::listAndSearch()
{
    TestEnv env;
    addFixture();
    TfrmCustomer w;
    w.resize(1100, 600);
    w.show();
    QCoreApplication::processEvents();
    QCOMPARE(w.windowTitle(), QString("商户资料"));
    QCOMPARE(w.tree->objectName(), QString("tvcustomer"));
    QCOMPARE(w.SelectedClass().FName, QString("客户"));
    QCOMPARE(Column(w.advgrid, "FName"), (QStringList{"东方电器厂", "广州线缆"}));

    // Two words across all classes, several blanks acting as one; hidden rows never.
    w.edsearch->setText("广州   020");
    QTest::keyClick(w.edsearch, Qt::Key_Return);
    // Both words must occur, but not in the same field: 10 has 广州 as its city and 020 in its
    // phone, 11 has 广州 in its name, and 12 is found although it is a supplier. 13 has neither
    // word, 14 is hidden.
    QCOMPARE(Column(w.advgrid, "FItemID"), (QStringList{"10", "11", "12"}));
    SaveShot(&w, "customer_list");
    w.tree->setCurrentItem(node(w.tree, "华南"));
    // Picking a class empties the search box, so the list that follows is that of the class alone.
    QCOMPARE(w.edsearch->text(), QString());
    QCOMPARE(Column(w.advgrid, "FName"), QStringList{"深圳机电"});

    // With one class nothing is selected until the user picks it.
    Data().Exec("delete from picuslink where FItemID in (2, 3)");
    // A second window is opened to load the tree from the reduced table, where 客户 is the one class
    // left.
    TfrmCustomer one;
    one.show();
    QCoreApplication::processEvents();
    QVERIFY(!one.HasClass());
    QCOMPARE(Column(one.advgrid, "FItemID"), QStringList{""});
}

// Adds, edits and deletes through one window, so each step finds the list as the step before left
// it. The log is compared once at the end, in the order of the commands.
void TestCustomerWindows::partnerCommands()
{
    TestEnv env;
    addFixture();
    ScriptedDialogs dialogs;
    TfrmCustomer w;
    w.show();
    QCoreApplication::processEvents();

    // Adding: filed under the selected class; the list refreshes and the log is written
    // whether or not the dialog saved.
    dialogs.script = [](QDialog *d) {
        auto *m = qobject_cast<TfrmModCustomer *>(d);
        // The blanks around the name are cut off on saving, as the list check and the query by
        // exact name show.
        m->fname->setText(" 南方电线 ");
        m->SetBoxText("fphone", "020-1111");
        m->rbsupplier->setChecked(true);
        m->btnsave->click();
        return m->result();
    };
    w.sbAddGuige->click();
    QCOMPARE(Column(w.advgrid, "FName"), (QStringList{"东方电器厂", "广州线缆", "南方电线"}));
    // Type and class are independent: the partner is a 供应商 by the radio button, yet filed under
    // class 1, which was selected in the tree.
    QCOMPARE(QueryFirstValue("select FParentID||'|'||FTYPE from picuslink where FName='南方电线'"), QString("1|供应商"));
    dialogs.script = [](QDialog *) { return int(QDialog::Rejected); };
    // A rejected dialog adds no partner but still leaves the second 新增商户 row in the log.
    w.sbAddGuige->click();

    // Editing a partner found by a search while another class is selected keeps its class.
    w.tree->setCurrentItem(node(w.tree, "华南"));
    w.edsearch->setText("东方");
    w.Search();
    // The row must be current before the signal is sent, since its number is passed as the clicked
    // row.
    QVERIFY(SelectRow(w.advgrid, "FName", "东方电器厂"));
    QString loaded;
    dialogs.script = [&](QDialog *d) {
        auto *m = qobject_cast<TfrmModCustomer *>(d);
        loaded = m->fbianma->text() + (m->rbcustomer->isChecked() ? "/客户" : "/供应商");
        m->fname->setText("东方电器总厂");
        m->btnsave->click();
        return m->result();
    };
    // The signal is emitted directly, which spares the test from working out the cell's position
    // for a mouse click.
    emit w.advgrid->cellDblClicked(2, w.advgrid->Row());
    QCOMPARE(loaded, QString("DF-01/客户"));
    // The tree stands on 华南 (3) while partner 10 belongs to class 1. Filing by the selected class
    // would give 3 here.
    QCOMPARE(QueryFirstValue("select FParentID||'|'||FName from picuslink where FItemID=10"), QString("1|东方电器总厂"));
    QCOMPARE(Column(w.advgrid, "FName"), QStringList{"东方电器总厂"}); // searched again

    // Deleting from the search result: asked by name, refreshed and logged.
    env.messages.answers = {true};
    w.sbdeleteGuige->click();
    QCOMPARE(env.messages.last(), QString("确实要删除商户【东方电器总厂】吗？"));
    QCOMPARE(CountRows("picuslink", "FItemID", "where FItemID=10"), 0);
    QCOMPARE(Column(w.advgrid, "FName"), QStringList{""});

    // 表格设置 opens the column settings of the layout picuslink.
    QString layout;
    dialogs.script = [&](QDialog *d) {
        // For a dialog of another type the cast gives null, layout stays empty and the comparison
        // below fails.
        if (auto *g = qobject_cast<Tfrmgridsetting *>(d))
            layout = g->l_tn + "/" + g->l_flag;
        return int(QDialog::Rejected);
    };
    w.mgridsetting->trigger();
    QCOMPARE(dialogs.shown.last(), QString("表格设置-商户资料"));
    QCOMPARE(layout, QString("picuslink/BASE"));

    // Adding logs no name, even when the partner was saved. Editing logs the name as it is after
    // the change, and the column settings leave no row.
    QCOMPARE(LogRows(), (QStringList{"商户资料|新增商户|", "商户资料|新增商户|", "商户资料|编辑商户|东方电器总厂",
                                     "商户资料|删除商户|东方电器总厂"}));
}

// One class is added, renamed and deleted again, with a refused attempt on the way both in adding
// and in deleting.
void TestCustomerWindows::classCommands()
{
    TestEnv env;
    addFixture();
    ScriptedDialogs dialogs;
    TfrmCustomer w;
    w.show();
    QCoreApplication::processEvents();

    dialogs.script = [](QDialog *d) {
        auto *c = qobject_cast<TfrmAddCustomerClass *>(d);
        // 客户 is already a class, so the first click is refused and the dialog stays open for the
        // second name.
        c->edClass->setText("客户");
        c->btnYES->click();
        c->edClass->setText("华北");
        c->btnYES->click();
        return c->result();
    };
    w.sbaddclass->click();
    QCOMPARE(dialogs.shown.last(), QString("商户分类 - 新增"));
    // One message in all: the first click was refused and the second went through silently.
    QCOMPARE(env.messages.texts(), QStringList{"【分类名称】已经使用，请重新输入！"});
    QVERIFY(node(w.tree, "华北"));

    w.tree->setCurrentItem(node(w.tree, "华北"));
    QString loaded;
    dialogs.script = [&](QDialog *d) {
        auto *c = qobject_cast<TfrmAddCustomerClass *>(d);
        loaded = c->edClass->text();
        SaveShot(c, "customer_class");
        c->edClass->setText("华北客户");
        c->btnYES->click();
        return c->result();
    };
    w.sbedit->click();
    QCOMPARE(loaded, QString("华北"));
    QCOMPARE(dialogs.shown.last(), QString("商户分类 - 编辑"));

    // Both deletions are answered with Yes. The messages are cleared so that the list below starts
    // with the first question.
    env.messages.clear();
    env.messages.answers = {true, true};
    w.tree->setCurrentItem(node(w.tree, "供应商"));
    w.sbdelete->click();
    w.tree->setCurrentItem(node(w.tree, "华北客户"));
    w.sbdelete->click();
    // After the Yes, 供应商 is refused because partner 12 is filed under it. 华北客户 is empty and goes
    // after its question alone.
    QCOMPARE(env.messages.texts(), (QStringList{"确实要删除商户分类【供应商】吗？", "商户分类【供应商】下存在商户名单，不能删除此商户分类！",
                                                "确实要删除商户分类【华北客户】吗？"}));
    QVERIFY(!node(w.tree, "华北客户"));
    // The refused deletion is not logged. The edit row carries the old name 华北, whereas editing a
    // partner logs the new one.
    QCOMPARE(LogRows(), (QStringList{"商户资料|新增商户分类|", "商户资料|编辑商户分类|华北", "商户资料|删除商户分类|华北客户"}));
}

// Signs the clerk in before the window is made, then tries eight commands, the double-click
// standing for editing a partner.
void TestCustomerWindows::permissions()
{
    TestEnv env;
    addFixture();
    SignInAsClerk({100310});
    ScriptedDialogs dialogs;
    TfrmCustomer w;
    w.show();
    QCoreApplication::processEvents();
    w.sbaddclass->click();
    w.sbedit->click();
    w.sbdelete->click();
    w.sbAddGuige->click();
    DoubleClickRow(w.advgrid, 1);
    w.sbdeleteGuige->click();
    w.sbexcel->click();
    w.mgridsetting->trigger();
    // Eight commands, eight times the same text: no delete question is among them, so the right is
    // tested before the user is asked.
    QCOMPARE(env.messages.texts(), QStringList(8, kNoPermissionText));
    QVERIFY(dialogs.shown.isEmpty());
}

// Takes one record through the dialog: loading, keys, a refused save and a good one. The steps
// build on each other, as the memo typed in the middle is what the last query expects.
void TestCustomerWindows::recordDialog()
{
    TestEnv env;
    addFixture();
    TfrmModCustomer d;
    d.l_IFNEW = false;
    d.l_ItemID = "12";
    // The class passed in is 1 while record 12 belongs to class 2. The last query expects 2, so
    // editing must not refile the partner.
    d.l_ParentID = "1";
    d.show();
    // hasFocus() is true only in the active window, so the focus checks have to wait for
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(d.fname->text(), QString("广州铜材"));
    QVERIFY(d.rbsupplier->isChecked());
    QCOMPARE(d.fgroup->currentText(), QString("重点"));
    QVERIFY(d.fgroup->findText("重点") >= 0);
    QVERIFY(d.fname->hasFocus());
    // The boxes are looked up by object name, so renaming one breaks callers that find it that
    // way, like the fphone check below.
    for (const char *name : {"fname", "fphone", "fgroup", "ffax", "fcountry", "flinker", "fprovince", "flinkerphone", "fcity",
                             "faddress", "fpostcode", "fbianma", "FYEWUYUAN", "edzhekou", "ffaren", "femployees",
                             "fkaihuhang", "fregamount", "fannualsale", "fyingyezhizhao", "fhangye", "fzhanghao", "fiso",
                             "fshuihao", "ffirstdate", "fhttp", "femail", "fmemo"})
        QVERIFY2(d.findChild<QWidget *>(name), name);
    SaveShot(&d, "customer_record_basic");
    d.pcinfo->setCurrentIndex(1);
    SaveShot(&d, "customer_record_detail");
    d.pcinfo->setCurrentIndex(2);
    SaveShot(&d, "customer_record_memo");

    // Enter moves on; in the memo Enter is swallowed and Ctrl+Enter types the line break.
    d.pcinfo->setCurrentIndex(0);
    // The page is switched before the focus is set, because a widget on a page that is not shown
    // cannot hold it.
    d.fname->setFocus();
    QTest::keyClick(d.fname, Qt::Key_Return);
    QVERIFY(d.findChild<QLineEdit *>("fphone")->hasFocus());
    d.pcinfo->setCurrentIndex(2);
    d.fmemo->setFocus();
    d.fmemo->insertPlainText("一");
    QTest::keyClick(d.fmemo, Qt::Key_Return);
    QTest::keyClick(d.fmemo, Qt::Key_Return, Qt::ControlModifier);
    d.fmemo->insertPlainText("二");
    // One line break, not two: the plain Return would otherwise have added its own.
    QCOMPARE(d.fmemo->toPlainText(), QString("一\n二"));

    // A discount that is not a number is refused on the first page and nothing is written.
    d.edzhekou->setText("九折");
    // Saved from the memo page, so the checks below also prove that the dialog turns back to page
    // 0 and puts the cursor into the wrong box.
    d.btnsaveClick();
    QCOMPARE(env.messages.texts(), QStringList{"【商户折扣率】输入错误！"});
    QCOMPARE(d.pcinfo->currentIndex(), 0);
    QVERIFY(d.edzhekou->hasFocus());
    QVERIFY(d.isVisible());
    // The memo already typed is not in the table, so the discount is checked before the record is
    // written.
    QCOMPARE(LookupField("picuslink", "fmemo", "where FItemID=12"), QString());
    d.edzhekou->setText("0.95");
    d.btnsaveClick();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(QueryFirstValue("select FZHEKOU||'|'||fmemo||'|'||FTYPE||'|'||FParentID from picuslink where FItemID=12"),
             QString("0.95|一\n二|供应商|2"));
}

// Shows the picker first with a match, then without one; the second dialog is also listed by class
// and left without a choice.
void TestCustomerWindows::picker()
{
    TestEnv env;
    addFixture();
    {
        // The caller's text is searched at once, over customers only.
        TfrmCustomerSelect d;
        d.l_SearchContent = " 广州 ";
        d.resize(900, 560);
        d.show();
        QCoreApplication::processEvents();
        QCOMPARE(d.windowTitle(), QString("客户资料 - 选择"));
        QCOMPARE(d.edsearch->text(), QString("广州"));
        // 东方电器厂 is found by its city. 广州铜材 has the word in its name but is a supplier, and 14 is
        // hidden.
        QCOMPARE(Column(d.advgrid, "FName"), (QStringList{"东方电器厂", "广州线缆"}));
        SaveShot(&d, "customer_picker");
        QVERIFY(SelectRow(d.advgrid, "FName", "广州线缆"));
        emit d.advgrid->cellDblClicked(1, d.advgrid->Row());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.l_SelectName, QString("广州线缆"));
        // The chosen row comes back as a record read by field name, beside the plain name.
        QCOMPARE(d.l_SelectRecord.Value("fbianma"), QString("GZ-01"));
        QCOMPARE(d.l_SelectRecord.Value("fcity"), QString("佛山"));
    }
    {
        // Nothing found: one empty row, whose double-click keeps the dialog open.
        TfrmCustomerSelect d;
        // 铜材 occurs in partner 12 alone, a supplier, so the picker finds nothing.
        d.l_SearchContent = "铜材";
        d.show();
        QCoreApplication::processEvents();
        QCOMPARE(Column(d.advgrid, "FName"), QStringList{""});
        DoubleClickRow(d.advgrid, 1);
        QVERIFY(d.isVisible());
        QVERIFY(d.l_SelectName.isEmpty());
        // Without a text the first class is listed; a supplier class lists nobody.
        d.frame->FormShow();
        QCOMPARE(Column(d.advgrid, "FName"), (QStringList{"东方电器厂", "广州线缆"}));
        d.tvcustomer->setCurrentItem(node(d.tvcustomer, "供应商"));
        QCOMPARE(Column(d.advgrid, "FName"), QStringList{""});
        d.sbexit->click();
        QVERIFY(!d.isVisible());
        // Leaving by the exit button keeps l_SelectName empty, which is how a caller can tell that
        // nobody was chosen.
        QVERIFY(d.l_SelectName.isEmpty());
    }
}

QTEST_MAIN(TestCustomerWindows)
#include "tst_customerwindows.moc"
