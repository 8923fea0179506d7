// The auxiliary lists window and its entry dialog: the six nodes and their columns, the
// dialog's variants, add, edit and delete with their questions and log rows, permissions.
#include "MasterFixture.h"
#include "masterdata/uniAssistant.h"
#include "ui/Shot.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace norix;
using namespace norix::test;

// The slots work on the window and its dialog directly: they set public members, call the click
// handlers and read the grid back. Each test slot declares its TestEnv first, so the windows
// declared after it are destroyed before it.
class TestAssistantWindows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot once, before the first test slot.
    void initTestCase() { UseCjkFont(); }
    void nodesAndColumns();
    void entryCommands();
    void dialogVariants();
};

// The grid is held by reference, so one variable shows the new content after each change of node.
void TestAssistantWindows::nodesAndColumns()
{
    TestEnv env;
    TfrmAssistant w;
    w.resize(900, 500);
    w.show();
    QCoreApplication::processEvents();
    QCOMPARE(w.windowTitle(), QString("辅助资料"));
    QCOMPARE(w.tree->objectName(), QString("tvAssist"));
    QCOMPARE(w.tree->topLevelItemCount(), 6);
    QCOMPARE(w.SelectedClass().FName, QString("计量单位"));
    // isVisible() is false for a child of a window not yet shown, so this check says something
    // only after show().
    QVERIFY(!w.edsearch->isVisible());
    const TStringGridPlus &g = w.advgrid->Grid();
    QCOMPARE(g.ColWidth(1), 0); // ID hidden
    QCOMPARE(Column(w.advgrid, "FName"), (QStringList{"米", "M", "KM", "公里", "千米", "扎"}));
    QCOMPARE(g.Cells(0, 3), QString("3"));
    SaveShot(&w, "assistant_units");
    w.tree->setCurrentItem(w.tree->topLevelItem(4));
    // mid(2) drops the row number in column 0 and the hidden ID in column 1.
    QCOMPARE(g.RowTexts(0).mid(2), (QStringList{"名称", "仓库类别"}));
    QCOMPARE(Column(w.advgrid, "FType"), (QStringList{"产品类型", "材料类型"}));
    SaveShot(&w, "assistant_warehouses");
    w.tree->setCurrentItem(w.tree->topLevelItem(1));
    // A node without entries still has one data row. Its cells are all blank, the row number
    // included.
    QCOMPARE(g.DataRowCount(), 1);
    QCOMPARE(g.RowTexts(1).join(""), QString());
}

void TestAssistantWindows::entryCommands()
{
    TestEnv env;
    // The log is emptied so that the comparison further down sees just the rows of these commands.
    Data().Exec("delete from piOperation");
    ScriptedDialogs dialogs;
    TfrmAssistant w;
    w.show();
    QCoreApplication::processEvents();
    w.tree->setCurrentItem(w.tree->topLevelItem(1)); // colours

    // Add: the first try refused (empty name) keeps the dialog open; a name saves.
    dialogs.script = [&](QDialog *d) {
        auto *a = qobject_cast<TfrmAddAssistant *>(d);
        // An accepted empty name would leave the script early, and the missing 红色 would then fail
        // the list check.
        a->btnOK->click();
        if (a->result() == QDialog::Accepted)
            return int(QDialog::Accepted);
        a->edName->setText("红色");
        a->btnOK->click();
        return a->result();
    };
    w.sbAddLinkerClick();
    // Still the refusal of the first click: the successful second click added no message.
    QCOMPARE(env.messages.last(), QString("必须输入【名称】！"));
    QCOMPARE(Column(w.advgrid, "FName"), QStringList{"红色"});

    // Edit by a double-click; cancelling still lists again and logs.
    dialogs.script = [&](QDialog *d) {
        auto *a = qobject_cast<TfrmAddAssistant *>(d);
        // Rejecting here turns a wrongly loaded name into a failure, because the row then keeps
        // the name 红色.
        if (a->edName->text() != "红色")
            return int(QDialog::Rejected);
        a->edName->setText("大红");
        a->btnOK->click();
        return a->result();
    };
    DoubleClickRow(w.advgrid, 1);
    QCOMPARE(Column(w.advgrid, "FName"), QStringList{"大红"});
    dialogs.script = {};
    DoubleClickRow(w.advgrid, 1);

    // Delete after a Yes.
    env.messages.answers = {false, true};
    // The answers are used up in order: the first click gets the No and keeps the row, the second
    // gets the Yes.
    w.sbdeleteLinkerClick();
    QCOMPARE(Column(w.advgrid, "FName"), QStringList{"大红"});
    w.sbdeleteLinkerClick();
    QCOMPARE(env.messages.all.last().text, QString("确实要删除颜色设置【大红】吗？"));
    QCOMPARE(Column(w.advgrid, "FName"), QStringList{""});
    QCOMPARE(dialogs.shown, (QStringList{"颜色设置 - 新增", "颜色设置 - 编辑", "颜色设置 - 编辑"}));
    // The delete answered with No leaves no row, while the cancelled edit does. Only the delete
    // row adds the entry's name.
    QCOMPARE(QueryFirstValue("select group_concat(FModule || ':' || FFunction || ':' || FMemo, ' ') from piOperation"),
             QString("辅助资料:新增辅助资料:颜色设置 辅助资料:编辑辅助资料:颜色设置 辅助资料:编辑辅助资料:颜色设置 "
                     "辅助资料:删除辅助资料:颜色设置-大红"));

    // A clerk without the rights is refused.
    SignInAsClerk({100910});
    // The window was opened before the clerk signed in, so the refusal shows that the right is
    // tested at the click.
    w.sbAddLinkerClick();
    QCOMPARE(env.messages.last(), QString("您没有权限进行此操作！请咨询系统管理员。"));
    QCOMPARE(dialogs.shown.size(), 3);
}

// The l_ fields must be filled before show(), since title, labels and lists are built from them.
// The braces destroy one variant before the next is made.
void TestAssistantWindows::dialogVariants()
{
    TestEnv env;
    ScriptedDialogs dialogs;
    {
        TfrmAddAssistant d;
        d.l_Title = "计量单位";
        d.l_Table = "cqUnit";
        d.show();
        QCoreApplication::processEvents();
        // isHidden() tells that the box itself was hidden, whatever the state of its parents.
        QVERIFY(d.edstock->isHidden());
        QCOMPARE(d.height(), 118);
        SaveShot(&d, "assistant_dialog_unit");
    }
    {
        // A warehouse whose kind is none of the two: none selected, refused until chosen.
        TfrmAddAssistant d;
        d.l_IFNEW = false;
        d.l_Title = "仓库设置";
        d.l_Table = "cqstock";
        d.l_ItemID = "1";
        d.l_Name = "成品仓库";
        d.l_Stock = "其他";
        d.show();
        QCoreApplication::processEvents();
        QCOMPARE(d.windowTitle(), QString("仓库设置 - 编辑"));
        QCOMPARE(d.lstock->text(), QString("仓库类型:"));
        QCOMPARE(d.edstock->currentIndex(), -1);
        d.btnOK->click();
        QCOMPARE(env.messages.last(), QString("必须选择【仓库类型】！"));
        SaveShot(&d, "assistant_dialog_warehouse");
        d.edstock->setCurrentIndex(1);
        d.btnOK->click();
        // Index 1 of the box is 材料类型. The update reached the row named by l_ItemID, through the
        // same dialog that had refused before.
        QCOMPARE(LookupField("cqstock", "FType", "where FItemID=1"), QString("材料类型"));
    }
    {
        TfrmAddAssistant d;
        d.l_Title = "仓位设置";
        d.l_Table = "cqstockplace";
        d.show();
        QCoreApplication::processEvents();
        QCOMPARE(d.lstock->text(), QString("所属仓库:"));
        QCOMPARE(d.edstock->count(), 2);
        QCOMPARE(d.edstock->currentIndex(), -1);
        SaveShot(&d, "assistant_dialog_place");
        d.edName->setText("A-01");
        d.btnOK->click();
        // A place is saved without a warehouse, unlike a warehouse without a kind. In SQL, joining
        // with NULL gives NULL, so "A-01|" also shows that FStock holds an empty text.
        QCOMPARE(LookupField("cqstockplace", "FName || '|' || FStock", "where FItemID=1"), QString("A-01|"));
    }
}

// QTEST_MAIN creates the QApplication that widgets need.
QTEST_MAIN(TestAssistantWindows)
#include "tst_assistantwindows.moc"
