// The notice list and editor: a new notice for every user, an edit that chooses users, the
// list's modes, delete, the permission checks; and the main window's notice board showing
// the notices addressed to the signed-in user.
#include "../masterdata/MasterFixture.h"
#include "documents/core/NoticeStore.h"
#include "documents/unigg.h"
#include "documents/uniggADD.h"
#include "platform/Clock.h"
#include "ui/Shot.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using namespace norix;
using namespace norix::test;

namespace {

// Works the notice list and its editor through their widgets, then the board of the main window,
// all over the same notice tables. Notices come either from the editor, answered by a script set
// before the click that opens it, or straight from the store through addNotice. The clock is fixed
// where stored dates are compared, and has to be released at the end. An empty set of recipients
// stands for every user throughout.
QStringList rows(Tfrmgg &w, int col)
{
    QStringList out;
    const TStringGridPlus &g = w.advgrid->Grid();
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        out << g.Cells(col, r);
    return out;
}

// Saves through the store without a window. The id goes in as 0 and is filled in by the save; the
// content is derived from the caption, so a test can predict both texts.
int addNotice(const QString &caption, const QList<int> &to = {}, bool valid = true)
{
    int id = 0;
    SaveNotice(true, id, caption, caption + "的内容", valid, to);
    return id;
}

} // namespace

class TestNoticeWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseCjkFont(); }
    void newEditDelete();
    void permissions();
    void mainWindowBoard();
};

void TestNoticeWindows::newEditDelete()
{
    TestEnv env;
    SetFixedNow(QDateTime(QDate(2024, 5, 6), QTime(8, 0)));
    const int li = AddClerk("李四", {}).toInt();
    const int wang = AddClerk("王五", {}).toInt();
    AddClerk("停用", {});
    Data().Exec("update cq_user set FValid=0 where FUserName='停用'");
    // Adding the clerks may leave log rows; emptied here, the log holds just the notice commands
    // when it is compared at the end.
    Data().Exec("delete from piOperation");
    ScriptedDialogs dialogs;
    Tfrmgg w;
    w.resize(1000, 500);
    w.show();
    QApplication::processEvents();
    QVERIFY(w.rball->isChecked());

    // new: nobody checked is every user
    dialogs.script = [&](QDialog *d) {
        auto *e = qobject_cast<TfrmggADD *>(d);
        // Checks the defaults of a new notice: nobody ticked, shown as [所有用户], and valid switched
        // on. A mismatch cancels, so no notice is stored and the checks after the click fail.
        if (!e || e->edusers->ItemCount() != 3 || e->edusers->Text() != "[所有用户]" || !e->edvalid->isChecked())
            return int(QDialog::Rejected);
        // This click is refused for the missing title and leaves the editor open, so the same
        // editor is then filled in and saved.
        e->btnYES->click(); // no title
        e->edCaption->setText("端午放假通知");
        e->edcontent->setPlainText("6月10日放假一天。\n请各部门安排好值班。");
        SaveShot(e, "notice_editor");
        e->btnYES->click();
        return e->result();
    };
    w.sbAddGuige->click();
    QCOMPARE(dialogs.shown.last(), QString("公告 【新增】"));
    QCOMPARE(env.messages.last(), QString("必须输入【标题】！"));
    QCOMPARE(rows(w, 3), QStringList({"端午放假通知"}));
    QCOMPARE(rows(w, 7), QStringList({"[所有用户]"}));
    QCOMPARE(rows(w, 9), QStringList({"2024-05-06"}));
    // The period starts on the day of writing and ends two days later: 6 May gives 8 May.
    QCOMPARE(QueryFirstValue("select fbegdate||' '||fenddate from cq_gg where FItemID=1"), QString("2024-05-06 2024-05-08"));

    // edit: choose two users, withdraw
    SetFixedNow(QDateTime(QDate(2024, 5, 7), QTime(8, 0)));
    dialogs.script = [&](QDialog *d) {
        auto *e = qobject_cast<TfrmggADD *>(d);
        if (!e || e->edCaption->text() != "端午放假通知")
            return int(QDialog::Rejected);
        // Users are found by id, not by position, so the order of the list does not matter here.
        for (int i = 0; i < e->edusers->ItemCount(); ++i)
            if (e->edusers->ItemId(i) == wang || e->edusers->ItemId(i) == li)
                e->edusers->SetChecked(i, true);
        // The editor puts the chosen names in brackets, while the list's column 7 shows them
        // without.
        if (e->edusers->Text() != "[李四,王五]")
            return int(QDialog::Rejected);
        e->edvalid->setChecked(false);
        e->btnYES->click();
        return e->result();
    };
    w.advgrid->SetCurrentCell(3, 1);
    emit w.advgrid->cellDblClicked(3, 1);
    QCOMPARE(dialogs.shown.last(), QString("公告 【编辑】"));
    QCOMPARE(rows(w, 7), QStringList({"李四,王五"}));
    QCOMPARE(rows(w, 2), QStringList({"0"}));
    // The clock was moved to 7 May before the edit. Only fcreatedate follows it; the period stays
    // at 6 to 8 May.
    QCOMPARE(QueryFirstValue("select fbegdate||' '||fenddate||' '||fcreatedate from cq_gg where FItemID=1"),
             QString("2024-05-06 2024-05-08 2024-05-07"));

    // the editor opens with the stored users checked
    bool reopened = false;
    dialogs.script = [&](QDialog *d) {
        auto *e = qobject_cast<TfrmggADD *>(d);
        // The result is carried out in a flag, as a test macro cannot be used in this lambda. The
        // flag also stays false if no editor opens at all.
        reopened = e && e->edusers->CheckedIds() == QList<int>({li, wang}) && !e->edvalid->isChecked();
        return int(QDialog::Rejected);
    };
    emit w.advgrid->cellDblClicked(3, 1);
    QVERIFY(reopened);
    // Saved behind the window's back; the clicks on the modes below read the list again and bring
    // it in.
    addNotice("质量例会");

    // 端午放假通知 was withdrawn by the edit, so the two modes split the notices one and one, and 全部
    // shows both by id.
    w.rbvalid->click();
    QCOMPARE(rows(w, 3), QStringList({"质量例会"}));
    w.rbdisvalid->click();
    QCOMPARE(rows(w, 3), QStringList({"端午放假通知"}));
    w.rball->click();
    QCOMPARE(rows(w, 3), QStringList({"端午放假通知", "质量例会"}));
    SaveShot(&w, "notice_list");

    // delete asks
    w.advgrid->SetCurrentCell(3, 2);
    // Row 2 is 质量例会, the second notice saved and therefore id 2, which the check on cq_gg_user
    // relies on.
    env.messages.answers = {true};
    w.sbdeleteGuige->click();
    QCOMPARE(env.messages.last(), QString("确实要删除公告【质量例会】吗？"));
    QCOMPARE(rows(w, 3), QStringList({"端午放假通知"}));
    QCOMPARE(CountRows("cq_gg_user", "FItemID", "where FItemID=2"), 0);
    // One row for each command that went through. The editor that was opened and cancelled adds
    // none, and neither does the notice saved by addNotice.
    QCOMPARE(LogRows(), QStringList({"公告管理|新增公告|", "公告管理|编辑公告|端午放假通知", "公告管理|删除公告|质量例会"}));
    // An empty time lets the clock run again, so later tests do not inherit 7 May.
    SetFixedNow({});
}

void TestNoticeWindows::permissions()
{
    TestEnv env;
    addNotice("通知");
    // The clerk holds 101010 but not 101011, the right that the commands below ask for.
    SignInAsClerk({101010});
    ScriptedDialogs dialogs;
    Tfrmgg w;
    w.show();
    QApplication::processEvents();
    for (QToolButton *b : {w.sbAddGuige, w.sbdeleteGuige}) {
        env.messages.clear();
        b->click();
        QCOMPARE(env.messages.texts(), QStringList({kNoPermissionText}));
    }
    env.messages.clear();
    emit w.advgrid->cellDblClicked(3, 0); // the header row: refused too
    // The right is checked before the row, so even a double-click on the header is refused and not
    // just ignored.
    QCOMPARE(env.messages.texts(), QStringList({kNoPermissionText}));
    QVERIFY(dialogs.shown.isEmpty());

    // Granted while the window is open. The next double-click already honours it, so rights are
    // looked up at each command.
    Data().Exec("insert into cq_UserPermission (FUserID, FPermissionID) values (?, 101011)", {SysParas.UserID.toInt()});
    env.messages.clear();
    emit w.advgrid->cellDblClicked(3, 0); // with the grant: nothing
    QVERIFY(env.messages.all.isEmpty());
    QVERIFY(dialogs.shown.isEmpty());
}

// The board of the sales page walks through the notices for the signed-in user, highest
// first; notices for other users and withdrawn ones never show.
void TestNoticeWindows::mainWindowBoard()
{
    QString li;
    // The lambda fills the database before the sign-in: 李四 has to exist to log in, and the board
    // needs its notices when the window opens.
    MainFixture fx("李四", "pw", [&] {
        SetParameter("显示主界面日程公告栏", "1");
        li = AddClerk("李四", {});
        const QString wang = AddClerk("王五", {});
        addNotice("全体会议");                          // 1
        addNotice("李四的任务", {li.toInt()});          // 2
        addNotice("王五的任务", {wang.toInt()});        // 3
        addNotice("已撤回", {li.toInt()}, false);       // 4
        addNotice("两人通知", {wang.toInt(), li.toInt()}); // 5
    });
    QVERIFY(fx.signedIn);
    TfrmMain &w = *fx.main;
    QCOMPARE(w.APC->currentIndex(), 1);
    // Of ids 1 to 5, 李四 may see 1, 2 and 5: number 3 is for 王五 alone and 4 is withdrawn. The
    // highest, 5, comes first.
    QCOMPARE(w.mtitle[1]->text(), QString("两人通知"));
    QCOMPARE(w.mcontent[1]->text(), QString("两人通知的内容"));
    QCOMPARE(w.mcontent[1]->toolTip(), QString("两人通知的内容"));
    SaveShot(&w, "main_notice_board");
    QStringList seen;
    // Next steps down from 5 to 2 and 1, then wraps round to 5.
    for (int i = 0; i < 3; ++i) {
        w.nextButton[1]->click();
        seen << w.mtitle[1]->text();
    }
    QCOMPARE(seen, QStringList({"李四的任务", "全体会议", "两人通知"}));
    // Moves away to 2 first, so the return to 5 is the work of the other button.
    w.nextButton[1]->click();
    w.newButton[1]->click(); // back to the top
    QCOMPARE(w.mtitle[1]->text(), QString("两人通知"));
    QVERIFY(w.newButton[1]->isEnabled());
    QVERIFY(w.nextButton[1]->isEnabled());
}

QTEST_MAIN(TestNoticeWindows)
#include "tst_noticewindows.moc"
