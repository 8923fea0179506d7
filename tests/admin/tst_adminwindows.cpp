// The administration windows: what they show, and their buttons on a fixture database.
#include "../app/MainFixture.h"
#include "admin/uniAbout.h"
#include "admin/uniClearData.h"
#include "admin/uniModPWD.h"
#include "admin/uniOperationRecord.h"
#include "admin/uniPrintEdit.h"
#include "admin/uniSysSetting.h"
#include "admin/uniUser.h"
#include "core/Password.h"
#include "core/uniFunction.h"
#include "core/uniLoginCheck.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/grid/TStringGridView.h"
#include "ui/Shot.h"
#include "ui/Typing.h"
#include "../core/dumpDatabase.h"
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QCompleter>
#include "platform/ui/DateBox.h"
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace norix;

namespace {

// Looks a control up by its object name anywhere below w. A missing name or a wrong type ends the
// whole run through qFatal with the name printed, so callers use the result without a null check.
template <class T>
T *Child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// Events are processed straight after show(), so that the window has handled its show and layout
// before a test reads it or takes a shot. The modal runners below use it on dialogs too.
void Show(QWidget *w)
{
    w->show();
    QCoreApplication::processEvents();
}

} // namespace

// Each private slot is one test, run in order of declaration. They share nothing but env, which
// init() builds anew, so no test relies on rows or messages left by an earlier one.
class TestAdminWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestEnv> env;

private slots:
    void initTestCase() { test::UseCjkFont(); }
    // Runs before every test. The three names are set after LoadSystemParameters(), so that the
    // load cannot overwrite them.
    void init()
    {
        env = std::make_unique<test::TestEnv>();
        LoadSystemParameters();
        SysParas.SoftName = QStringLiteral("澄犀科技 - 电线行业管理系统");
        SysParas.Version = QStringLiteral("NORIX 2013 电线管理系统");
        SysParas.COMPANYNAME = QStringLiteral("澄犀电线有限公司");
    }
    // Qt Test calls this even when a check has failed and left the test early. The runner is taken
    // away here, so a lambda set by one test never answers the dialogs of the next.
    void cleanup()
    {
        SetModalRunner({});
        env.reset();
    }

    void parameterPagesAndSave()
    {
        TFRMSYSSETTING form;
        Show(&form);
        // The values expected here come from the fixture database: 11 rows, the radio button on,
        // the sixth entry of the combo box.
        QCOMPARE(Child<QLineEdit>(&form, "edDefRowCount")->text(), QStringLiteral("11"));
        QVERIFY(Child<QRadioButton>(&form, "showdaxie_yes")->isChecked());
        QCOMPARE(Child<QComboBox>(&form, "cbBILLNOSTYLE")->currentIndex(), 5);
        // One shot name for each page, in page order. The loop below runs to pc->count(), so a
        // page added to the window needs a name here as well, or the index runs past the array.
        const char *const shots[] = {"syssetting-1-basic", "syssetting-2-kaidan", "syssetting-3-other",
                                     "syssetting-4-print", "syssetting-5-billno", "syssetting-6-company"};
        for (int i = 0; i < form.pc->count(); ++i) {
            form.pc->setCurrentIndex(i);
            QCoreApplication::processEvents();
            QVERIFY(test::SaveShot(&form, QLatin1String(shots[i])));
        }

        // Saving without a change writes every row back as it was.
        const QStringList before = test::DumpRows(QStringLiteral("select fname, fparameter from pisysparameter order by fitemid"));
        // The slot is called directly; l_IFOK then tells whether the save went through. Comparing
        // the dumped rows before and after shows that loading into the controls and writing back
        // loses nothing.
        form.btnsaveClick();
        QVERIFY(form.l_IFOK);
        QCOMPARE(env->messages.last(), QStringLiteral("系统参数已保存。"));
        QCOMPARE(test::DumpRows(QStringLiteral("select fname, fparameter from pisysparameter order by fitemid")), before);

        TFRMSYSSETTING again;
        Show(&again);
        Child<QLineEdit>(&again, "edDefRowCount")->setText(QStringLiteral("2"));
        // Starts from the last page on purpose: the later check for page 0 then proves that the
        // refused save turned to the page with the wrong value.
        again.pc->setCurrentIndex(5);
        again.btnsaveClick();
        QVERIFY(!again.l_IFOK);
        QCOMPARE(env->messages.last(), QStringLiteral("默认单据行数必须大于3，请更正!"));
        QCOMPARE(again.pc->currentIndex(), 0);
        Child<QLineEdit>(&again, "edDefRowCount")->setText(QStringLiteral("15"));
        // With 4 here the start number may have four digits at most: 10000 is refused and the form
        // turns to page 4, while 9999, the largest that fits, is saved below.
        Child<QLineEdit>(&again, "edBILLNODECIMAL")->setText(QStringLiteral("4"));
        Child<QLineEdit>(&again, "edBEGINBILLNO")->setText(QStringLiteral("10000"));
        again.btnsaveClick();
        QCOMPARE(env->messages.last(), QStringLiteral("起始单号设置过大，请重新设置!"));
        QCOMPARE(again.pc->currentIndex(), 4);
        Child<QLineEdit>(&again, "edBEGINBILLNO")->setText(QStringLiteral("9999"));
        Child<QRadioButton>(&again, "showdaxie_no")->setChecked(true);
        // The blanks around the name are there to be trimmed: the stored value is compared without
        // them.
        Child<QLineEdit>(&again, "edCName")->setText(QStringLiteral(" 澄犀电线 "));
        again.btnsaveClick();
        QVERIFY(again.l_IFOK);
        // A save must reach the parameters in memory as well as the tables, so both are checked:
        // SysParas here, cqcompanyinfo by a query after it.
        QCOMPARE(SysParas.DefRowCount, QStringLiteral("15"));
        QCOMPARE(SysParas.BEGINBILLNO, QStringLiteral("9999"));
        QCOMPARE(SysParas.showdaxie, QStringLiteral("0"));
        QCOMPARE(LookupField(QStringLiteral("cqcompanyinfo"), QStringLiteral("FCName"), QStringLiteral("where FItemID=1")),
                 QStringLiteral("澄犀电线"));
    }

    void printTextAndBillKindEditors()
    {
        TFRMSYSSETTING form;
        Show(&form);
        // Takes the place of the modal loop: the form's click handler hands its dialog over here,
        // where it is filled in and confirmed. Two kinds of dialog come through in this test, so
        // the cast decides which fields to set.
        SetModalRunner([](QDialog *d) -> int {
            Show(d);
            if (auto *p = qobject_cast<TfrmPrintEdit *>(d)) {
                p->edname->setText(QStringLiteral("公司电话"));
                p->edvalue->setPlainText(QStringLiteral("0755-1234567\n传真同号"));
                test::SaveShot(d, QStringLiteral("printedit"));
                p->btnYESClick();
            } else if (auto *b = qobject_cast<TfrmBillInfoEdit *>(d)) {
                test::SaveShot(d, QStringLiteral("billinfoedit"));
                b->edprefix->setText(QStringLiteral("SH-"));
                b->btnYESClick();
            }
            // What btnYESClick() left in the dialog goes back to the opener as the modal result. A
            // dialog of another kind would come back with its untouched result.
            return d->result();
        });
        form.sbpntnewClick();
        QCOMPARE(form.pntgrid->Grid().Cells(2, 1), QStringLiteral("公司电话"));
        // Grid coordinates are column first, then row. The row has to be chosen before the edit
        // click, which works on the current one.
        form.billgrid->SetCurrentCell(2, 1); // the first listed kind: 1 产品进仓单
        form.sbbilleditClick();
        QCOMPARE(form.billgrid->Grid().Cells(4, 1), QStringLiteral("SH-"));
        form.pc->setCurrentIndex(3);
        QVERIFY(test::SaveShot(&form, QStringLiteral("syssetting-4-print-filled")));
    }

    void userWindows()
    {
        TfrmUser users;
        Show(&users);
        SetModalRunner([](QDialog *d) -> int {
            Show(d);
            if (auto *e = qobject_cast<TfrmUserEdit *>(d)) {
                e->edusername->setText(QStringLiteral("张三"));
                e->edpw1->setText(QStringLiteral("abcdef"));
                e->edpw2->setText(QStringLiteral("abcdef"));
                e->eddescription->setText(QStringLiteral("仓库管理员"));
                test::SaveShot(d, QStringLiteral("useredit"));
                e->btnYESClick();
            }
            return d->result();
        });
        // The new user lands in row 2, as the administrator holds row 1.
        users.snnewClick();
        QCOMPARE(users.advgrid->Grid().Cells(3, 2), QStringLiteral("张三"));
        // The wrong password has the same length and the same first three letters as the right
        // one, so a check of the length or the beginning alone would fail here.
        QVERIFY(FindLoginUser(QStringLiteral("张三"), QStringLiteral("abcdef")));
        QVERIFY(!FindLoginUser(QStringLiteral("张三"), QStringLiteral("abcxyz")));
        QVERIFY(test::SaveShot(&users, QStringLiteral("user")));

        // The administrator's row: no permissions to give.
        users.advgrid->SetCurrentCell(3, 1);
        users.nfenpeiperClick();
        QCOMPARE(env->messages.last(), QStringLiteral("系统管理员无须分配权限。"));

        // Granting in the permission editor acts at the next check.
        users.advgrid->SetCurrentCell(3, 2);
        // Column 1 holds the user's id. It is kept so that the test can act as this user further
        // down.
        const QString id = users.advgrid->Grid().Cells(1, 2);
        SetModalRunner([](QDialog *d) -> int {
            Show(d);
            if (auto *m = qobject_cast<TfrmModule *>(d)) {
                QTreeWidgetItem *sales = m->tvproduct->topLevelItem(1);
                // Choosing the node fills advgrid with that module's items, so it must come before
                // the tick in row 1.
                m->tvproduct->setCurrentItem(sales->child(1)); // 销售送货
                m->advgrid->Grid().SetCheckBoxState(2, 1, true);
                m->sbeditClick();
                m->tvproduct->setCurrentItem(m->tvproduct->topLevelItem(0)); // 系统维护 with 1702
                test::SaveShot(d, QStringLiteral("module"));
                m->pqxgn->show();
                test::SaveShot(d, QStringLiteral("module-generator"));
            }
            if (qobject_cast<TfrmPermissionCopy *>(d))
                test::SaveShot(d, QStringLiteral("permissioncopy"));
            // 0 is QDialog::Rejected. The grant has to hold all the same, since sbeditClick() has
            // stored it before the dialog returns.
            return 0;
        });
        users.nfenpeiperClick();
        // The check is made as the new user and not as an administrator. Only the first item was
        // ticked, so 110210 is allowed and its neighbour 110211 is not.
        SysParas.UserID = id;
        SysParas.IfAdmin = QStringLiteral("0");
        QVERIFY(HasPermission(110210));
        QVERIFY(!HasPermission(110211));
        // Back to the administrator before the next window is opened; the runner set above still
        // serves it.
        SysParas.UserID = QStringLiteral("1");
        SysParas.IfAdmin = QStringLiteral("1");
        users.N3Click();
    }

    void moduleTreeHoldsTheOpeningBalances()
    {
        TfrmModule m;
        m.l_UserID = QStringLiteral("1");
        Show(&m);
        QTreeWidgetItem *system = m.tvproduct->topLevelItem(0);
        QCOMPARE(system->text(0), QStringLiteral("系统维护"));
        // The node is looked up as the last child, so the test also fixes its place at the end of
        // the branch.
        QCOMPARE(system->child(system->childCount() - 1)->text(0), QStringLiteral("应收应付余额初始化"));
        m.tvproduct->setCurrentItem(system->child(system->childCount() - 1));
        QCOMPARE(m.advgrid->Grid().Cells(1, 1), QStringLiteral("170210"));
    }

    // Ticks not yet granted are not dropped unasked: another module of the tree, or closing,
    // asks first; No keeps the clerk on the module with the ticks, Yes drops them.
    void ticksNotGrantedAreNotDroppedUnasked()
    {
        // The clerk starts with no permissions, so the counts of 1 below stand for exactly the one
        // item granted in this test.
        const QString clerk = test::AddClerk(QStringLiteral("clerk"), {});
        // Counts in the database on each call, so it shows what was stored and not what the window
        // displays.
        const auto granted = [&clerk] {
            return QueryFirstValue(QStringLiteral("select count(*) from cq_UserPermission where FUserID=?"), {clerk}).toInt();
        };
        TfrmModule m;
        m.l_UserID = clerk;
        Show(&m);
        QTreeWidgetItem *sales = m.tvproduct->topLevelItem(1);
        QTreeWidgetItem *delivery = sales->child(1), *other = sales->child(2);
        // A mouse click and not setCurrentItem(), because the tree's own handling of the mouse is
        // part of what is tested. The rectangle is in viewport coordinates, hence the click on the
        // viewport.
        const auto click = [&m](QTreeWidgetItem *node) {
            test::ClickAsTheMouseDoes(m.tvproduct->viewport(), m.tvproduct->visualItemRect(node).center());
            QCoreApplication::processEvents();
        };
        // The model counts rows without the heading: model row 0, column 2 is the box that the
        // grid calls CheckBoxState(2, 1). A click toggles it, so on a granted item it takes the
        // tick away.
        const auto tick = [&m] {
            const QModelIndex cell = m.advgrid->model()->index(0, 2); // the first item
            test::ClickAsTheMouseDoes(m.advgrid->viewport(), m.advgrid->visualRect(cell).center());
        };
        click(delivery);
        QCOMPARE(m.tvproduct->currentItem(), delivery);
        // Kept to show later that the grid still lists the same module after No.
        const QString item = m.advgrid->Grid().Cells(1, 1);
        QVERIFY(!item.isEmpty());
        tick();
        QVERIFY(m.advgrid->Grid().CheckBoxState(2, 1));

        const QString question = QStringLiteral("权限设置尚未授权，是否放弃？");
        env->messages.clear();
        // The answer is laid ready before the click, since the question comes up while the click
        // is handled. false stands for No, true for Yes.
        env->messages.answers = {false};
        click(other);
        QCOMPARE(env->messages.texts(), QStringList{question});
        QCOMPARE(m.tvproduct->currentItem(), delivery);
        // Current and selected are separate states in a tree view. Both must be back on the old
        // node, or the tree would highlight one module while the grid shows another.
        QVERIFY(m.tvproduct->currentItem()->isSelected());
        QCOMPARE(m.advgrid->Grid().Cells(1, 1), item);
        QVERIFY(m.advgrid->Grid().CheckBoxState(2, 1));
        m.sbedit->click();
        QCOMPARE(granted(), 1);

        // Granted: leaving asks nothing; then a tick dropped on Yes is not stored.
        env->messages.clear();
        click(other);
        QCOMPARE(m.tvproduct->currentItem(), other);
        QVERIFY(env->messages.all.isEmpty());
        tick();
        env->messages.answers = {true};
        click(delivery);
        QCOMPARE(env->messages.texts(), QStringList{question});
        QCOMPARE(m.tvproduct->currentItem(), delivery);
        QVERIFY(m.advgrid->Grid().CheckBoxState(2, 1)); // as granted
        QCOMPARE(granted(), 1);

        // Closing with a tick changed asks too; No keeps the window open.
        tick();
        // The tick just made removes the granted one. It is dropped on Yes at the end, so the
        // stored count stays 1.
        env->messages.clear();
        env->messages.answers = {false};
        // Escape and the exit button are two ways to close, and both must ask: the first is
        // answered No, the second Yes.
        QTest::keyClick(m.advgrid, Qt::Key_Escape);
        QCOMPARE(env->messages.texts(), QStringList{question});
        QVERIFY(m.isVisible());
        env->messages.answers = {true};
        m.sbexit->click();
        QVERIFY(!m.isVisible());
        QCOMPARE(granted(), 1);
    }

    void passwordChangeDialog()
    {
        // The current password is the empty one, so "x" is refused as the old password and an
        // empty field is accepted.
        SysParas.Password = MakePasswordHash(QString());
        TfrmModPWD dlg;
        Show(&dlg);
        QCOMPARE(dlg.edusername->text(), QStringLiteral("admin"));
        dlg.foldpw->setText(QStringLiteral("x"));
        dlg.btnYESClick();
        QCOMPARE(env->messages.last(), QStringLiteral("原密码有误，请正确输入原来的密码。"));
        dlg.foldpw->setText(QString());
        // The blanks around the first entry do not count: it matches the second one, and the login
        // works with the plain word.
        dlg.edpw1->setText(QStringLiteral(" secret "));
        dlg.edpw2->setText(QStringLiteral("secret"));
        QVERIFY(test::SaveShot(&dlg, QStringLiteral("modpwd")));
        dlg.btnYESClick();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(env->messages.last(), QStringLiteral("密码修改成功，下次登录请使用新密码。"));
        QVERIFY(FindLoginUser(QStringLiteral("admin"), QStringLiteral("secret")));
    }

    void clearDataDialog()
    {
        Data().Exec(QStringLiteral("insert into piOperation (FUserName) values ('admin')"));
        TfrmClearData dlg;
        Show(&dlg);
        QVERIFY(test::SaveShot(&dlg, QStringLiteral("cleardata")));
        env->messages.answers = {false};
        dlg.ClearClick(QStringLiteral("bclearlog"));
        QCOMPARE(env->messages.last(), QStringLiteral("确实要清空操作日志吗？\n注意：清空操作日志后将不能查询到以前的操作记录！"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from piOperation")), QStringLiteral("1"));
        QCOMPARE(env->messages.all.size(), 1); // No: nothing done, nothing said
        env->messages.answers = {true};
        // The messages are not cleared in between, so the total of 3 is the first question, the
        // second question and the result.
        dlg.ClearClick(QStringLiteral("bclearlog"));
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from piOperation")), QStringLiteral("0"));
        QVERIFY(dlg.buttons.value(QStringLiteral("bclearlog"))->isEnabled());
        // Yes: the result names what was emptied and how much.
        QCOMPARE(env->messages.all.size(), 3);
        QCOMPARE(env->messages.all.last().text, QStringLiteral("已清空操作日志，共删除 1 条记录。"));
        QCOMPARE(env->messages.all.last().icon, int(MsgInfo));

        // Sales data: the lines of every table the group empties are counted; a failure is
        // reported as the error it is, never as done.
        for (int line = 1; line <= 3; ++line)
            Data().Exec(QStringLiteral("insert into cqsalebill (FInterID, FEntryID, ftype) values (1, ?, 1)"), {line});
        // Three lines in one table and one in the other make the 4 records in the message.
        Data().Exec(QStringLiteral("insert into cqorderbill (FInterID, FEntryID) values (1, 1)"));
        env->messages.answers = {true};
        dlg.ClearClick(QStringLiteral("b7"));
        QCOMPARE(env->messages.last(), QStringLiteral("已清空销售数据，共删除 4 条记录。"));
        // With one of its tables gone the next clearing has to fail, which is the way to see how a
        // failure is reported.
        Data().Exec(QStringLiteral("drop table cqstockbillWJ"));
        env->messages.answers = {true};
        dlg.ClearClick(QStringLiteral("b10"));
        QVERIFY2(!env->messages.last().startsWith(QStringLiteral("已清空")), qPrintable(env->messages.last()));
        QCOMPARE(env->messages.all.last().icon, int(MsgError));
    }

    void aboutBox()
    {
        // Set before the dialog is built, so that the title can take it up.
        SysParas.IN_VERSION = QStringLiteral("1.7");
        TFRMABOUT dlg;
        Show(&dlg);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("关于 - 澄犀科技   (版本号 : 1.7)"));
        QCOMPARE(dlg.luser->text(), QStringLiteral("【admin】"));
        QVERIFY(test::SaveShot(&dlg, QStringLiteral("about")));
    }

    void operationLogViewer()
    {
        // Two entries to tell apart: one of now by the current user, and one from 2001 by somebody
        // else, which the search for today must leave out.
        LogOperation(QStringLiteral("操作日志"), QStringLiteral("进入功能"));
        Data().Exec(QStringLiteral("insert into piOperation (FDateTime, FUserName, FModule, FFunction) values"
                                   " ('2001-01-01 10:00:00', '李四', '开送货单', '进入功能')"));
        TfrmOperationRecord w;
        Show(&w);
        QCOMPARE(w.advgrid->Grid().Cells(3, 1), QString()); // empty until the first search
        w.ntoday->trigger();
        QCOMPARE(w.advgrid->Grid().Cells(3, 1), QStringLiteral("admin"));
        // A column of width 0 is hidden from the user while its cells can still be read.
        QCOMPARE(w.advgrid->Grid().ColWidth(1), 0);
        w.resize(900, 400);
        QVERIFY(test::SaveShot(&w, QStringLiteral("operationrecord")));
        // A user's name typed with the list of names showing: the first click on 查询 searches.
        QApplication::setActiveWindow(&w);
        // Keyboard focus and the completer's popup need an active window, so the test waits for it
        // before typing.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.edusername->lineEdit()->setFocus();
        QTest::keyClicks(w.edusername->lineEdit(), QStringLiteral("adm"));
        QTRY_VERIFY(w.edusername->completer()->popup()->isVisible());
        // The spy is in place before the click. An open popup can swallow the click that closes
        // it; exactly one clicked signal shows that the button got it.
        QSignalSpy searched(w.sbsearch, &QPushButton::clicked);
        test::ClickAsTheMouseDoes(w.sbsearch);
        QTRY_VERIFY(!w.edusername->completer()->popup()->isVisible());
        QCOMPARE(searched.count(), 1);
        env->messages.answers = {true};
        w.sbdeleteClick();
        // One row is left: the delete takes only part of the log and does not empty the table.
        QCOMPARE(QueryFirstValue(QStringLiteral("select count(*) from piOperation")), QStringLiteral("1"));
    }

    // A day count that is not a whole number is an error, never 0 days.
    void operationLogViewerRefusesDayCount()
    {
        // Must be set before the window is built and shown, as the error is expected by then.
        // Comparing the whole list proves that it is reported once and with nothing else.
        SysParas.AutoSearchDay = QStringLiteral("2.5");
        TfrmOperationRecord w;
        Show(&w);
        QCOMPARE(env->messages.texts(), QStringList{QStringLiteral("“2.5”不是有效的整数。")});
        QCOMPARE(env->messages.all.first().icon, int(MsgError));
    }
};

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestAdminWindows)
#include "tst_adminwindows.moc"
