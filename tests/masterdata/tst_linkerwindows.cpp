// The contacts window, the contact class dialog and the contact dialog: listing and search,
// adding and editing contacts (names may repeat), the photo buttons, the class delete
// refusal, log rows.
#include "MasterFixture.h"
#include "masterdata/core/ContactStore.h"
#include "masterdata/uniAddCustomerClass.h"
#include "masterdata/uniLinker.h"
#include "platform/FileDialogs.h"
#include "ui/Shot.h"
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

using namespace norix;
using namespace norix::test;

// Drives the contact windows through their real slots and buttons, then checks grid texts, message
// texts and database rows. Each test builds its own TestEnv, opens a window or dialog and compares
// what is shown with what SQL reads back. Modal dialogs are answered by the lambda in
// ScriptedDialogs and questions by env.messages.answers, so both must be set before the click that
// opens them. The log checks compare the whole piOperation table, which is why those tests empty
// it first.
class TestLinkerWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseCjkFont(); }
    void contactsAndLog();
    void photo();
    void classDelete();
};

void TestLinkerWindows::contactsAndLog()
{
    // Locals are destroyed in reverse order, so declaring env first keeps it alive until the
    // window and the dialog script are gone.
    TestEnv env;
    Data().Exec("delete from piOperation");
    ScriptedDialogs dialogs;
    TfrmLinker w;
    w.resize(1000, 500);
    w.show();
    QCoreApplication::processEvents();
    QCOMPARE(w.windowTitle(), QString("职员资料"));
    QCOMPARE(w.tree->objectName(), QString("tvlinker"));
    w.tree->setCurrentItem(w.tree->topLevelItem(0));
    QCOMPARE(w.SelectedClass().FName, QString("职员"));

    // Added twice under the same name: the first try without a name is refused.
    dialogs.script = [&](QDialog *d) {
        auto *m = qobject_cast<TfrmModLinker *>(d);
        // This save runs with the name box still empty. A refusal leaves result() at Rejected and
        // the script goes on to fill the boxes; if the save were accepted, the script would return
        // here and the name check on the grid would fail.
        m->btnsave->click();
        // The int cast is needed because the lambda has no declared return type: the enum here and
        // the int from result() would not deduce to one type.
        if (m->result() == QDialog::Accepted)
            return int(QDialog::Accepted);
        m->SetBoxText("fname", "张三");
        m->SetBoxText("fsex", "男");
        m->SetBoxText("fmobile", "13900001111");
        m->SetBoxText("fcompany", "澄犀电线");
        m->SetBoxText("fmemo", "老员工");
        SaveShot(m, "linker_record_basic");
        m->btnsave->click();
        return m->result();
    };
    w.sbAddLinkerClick();
    QCOMPARE(env.messages.all.first().text, QString("请输入【姓名】。"));
    w.sbAddLinkerClick();
    QCOMPARE(Column(w.advgrid, "FName"), (QStringList{"张三", "张三"}));
    QCOMPARE(LookupField("piperlink", "fsex || fmobile || fcompany || fmemo || FIndex", "where FItemID=2"),
             QString("男13900001111澄犀电线老员工1"));

    // Edit by a double-click: the boxes hold the row.
    dialogs.script = [&](QDialog *d) {
        auto *m = qobject_cast<TfrmModLinker *>(d);
        // Rejecting when the row's mobile number was not loaded leaves the name unchanged, so the
        // grid comparison after the double-click fails.
        if (m->BoxText("fmobile") != "13900001111")
            return int(QDialog::Rejected);
        m->SetBoxText("fname", "张三丰");
        m->btnsave->click();
        return m->result();
    };
    DoubleClickRow(w.advgrid, 2);
    QCOMPARE(Column(w.advgrid, "FName"), (QStringList{"张三", "张三丰"}));
    w.edsearch->setText("丰");
    w.Search();
    QCOMPARE(Column(w.advgrid, "FName"), QStringList{"张三丰"});
    SaveShot(&w, "linker_list");

    // The answer is queued first because the question is asked and answered inside the click
    // handler.
    env.messages.answers = {true};
    w.sbdeleteLinkerClick();
    QCOMPARE(env.messages.all.last().text, QString("确实要删除联系人【张三丰】吗？"));
    // The new name appears in the edit entry, so it is logged from the saved text. An entry with a
    // null FMemo would vanish from the result, since joining with null gives null and group_concat
    // skips it; the two add entries therefore hold empty text.
    QCOMPARE(QueryFirstValue("select group_concat(FFunction || ':' || FMemo, ' ') from piOperation"),
             QString("新增职员资料: 新增职员资料: 编辑职员:张三丰 删除职员资料:张三丰"));
}

void TestLinkerWindows::photo()
{
    TestEnv env;
    ScriptedDialogs dialogs;
    TfrmModLinker add;
    add.l_ParentID = "1";
    add.show();
    QCoreApplication::processEvents();
    add.btnaddphotoClick();
    QCOMPARE(env.messages.last(), QString("必须在编辑状态下才能添加照片，请先保存！"));
    add.SetBoxText("fname", "李四");
    add.btnsaveClick();
    const QString id = LookupField("piperlink", "FItemID", "where FName='李四'");

    const QString jpg = env.folder() + "face.jpg";
    QImage img(120, 140, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QVERIFY(img.save(jpg, "JPG"));
    FileDialogHooks h;
    // The hook captures jpg by reference, so it must be removed before jpg goes out of scope.
    h.openFile = [&](const QString &, const QString &, const QString &) { return jpg; };
    SetFileDialogHooks(h);
    {
        TfrmModLinker d;
        d.l_IFNEW = false;
        d.l_ItemID = id;
        d.l_ParentID = "1";
        d.show();
        QCoreApplication::processEvents();
        QVERIFY(d.imgphoto->pixmap().isNull());
        QVERIFY(!QFile::exists(ContactPhotoCacheFile()));
        d.btnaddphotoClick();
        d.reject(); // 退出 keeps the photo
    }
    SetFileDialogHooks({});
    // Read after reject(), so a 1 shows that the add button itself wrote the picture. A null
    // FPhoto would give null here, not 1.
    QCOMPARE(QueryFirstValue("select length(FPhoto) > 0 from piperlink where FItemID=?", {id}), QString("1"));
    TfrmModLinker d;
    d.l_IFNEW = false;
    d.l_ItemID = id;
    d.show();
    QCoreApplication::processEvents();
    QVERIFY(!d.imgphoto->pixmap().isNull());
    SaveShot(&d, "linker_record_photo");
    d.pcinfo->setCurrentIndex(1);
    SaveShot(&d, "linker_record_work");
    d.pcinfo->setCurrentIndex(2);
    SaveShot(&d, "linker_record_private");
    d.pcinfo->setCurrentIndex(3);
    SaveShot(&d, "linker_record_memo");
    // No save follows, so the null found next was written by this click; an empty blob would not
    // pass.
    d.btnclearphotoClick();
    QCOMPARE(QueryFirstValue("select FPhoto is null from piperlink where FItemID=?", {id}), QString("1"));
}

void TestLinkerWindows::classDelete()
{
    TestEnv env;
    Data().Exec("delete from piOperation");
    ScriptedDialogs dialogs;
    TfrmLinker w;
    w.show();
    QCoreApplication::processEvents();
    dialogs.script = [](QDialog *d) {
        auto *c = qobject_cast<TfrmAddLinkerClass *>(d);
        SaveShot(c, "linker_class");
        c->edClass->setText("外部联系人");
        c->btnYES->click();
        return c->result();
    };
    w.sbaddclassClick();
    QCOMPARE(dialogs.shown, QStringList{"联系人分类 - 新增"});
    QCOMPARE(w.tree->topLevelItemCount(), 2);
    // Inserted behind the open window, with FHide 1, so the contact counts for the class although
    // it is hidden.
    Data().Exec("insert into piperlink (FParentID, FName, FHide, FIndex) values (1, '隐藏的人', 1, 1)");

    // A class with a hidden contact is refused after the Yes; an empty one goes, the last too.
    env.messages.answers = {true, true, true};
    w.tree->setCurrentItem(w.tree->topLevelItem(0));
    w.sbdeleteClick();
    QCOMPARE(env.messages.last(), QString("联系人分类【职员】下存在联系人名单，不能删除此联系人分类！"));
    Data().Exec("delete from piperlink where FParentID<>0");
    // The top node is chosen again before each delete because the tree changes: after 职员 goes,
    // index 0 is 外部联系人.
    w.tree->setCurrentItem(w.tree->topLevelItem(0));
    w.sbdeleteClick();
    w.tree->setCurrentItem(w.tree->topLevelItem(0));
    w.sbdeleteClick();
    QCOMPARE(w.tree->topLevelItemCount(), 0);
    // Three deletes were confirmed but only two are logged, so the refused one must leave no
    // entry.
    QCOMPARE(QueryFirstValue("select group_concat(FFunction || ':' || FMemo, ' ') from piOperation"),
             QString("新增职员分类: 删除职员分类:职员 删除职员分类:外部联系人"));
}

QTEST_MAIN(TestLinkerWindows)
#include "tst_linkerwindows.moc"
