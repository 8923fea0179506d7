// The product library window, the product editor, the class dialogs and the product picker:
// listing and search, the commands with their permissions, questions and log rows, the
// editor's boxes, keys, expansion and picture, the picker's picks handed to a bill window.
#include "MasterFixture.h"
#include "platform/ui/uniImage.h"
#include "core/uniFunctionIni.h"
#include "masterdata/uniAddClass.h"
#include "masterdata/uniAddGuige.h"
#include "masterdata/uniAddModel.h"
#include "masterdata/uniProduct.h"
#include "masterdata/uniProductSelect.h"
#include "platform/FileDialogs.h"
#include "platform/ui/grid/unigridsetting.h"
#include "ui/Shot.h"
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QImage>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace norix;
using namespace norix::test;

namespace {

// 默认分类 (1) with 电线 (2) beneath; 电缆 (3) with YJV (4) beneath.
void addFixture()
{
    Data().Exec("insert into cqproductclass (FClassID, FParentID, FName, FHide, FIndex) values"
                " (2, 1, '电线', 0, 1), (3, 0, '电缆', 0, 2), (4, 3, 'YJV', 0, 1)");
    const char *rows[][7] = {
        {"1", "1", "BV-15", "铜芯线", "BV", "1.5", "米"},
        {"2", "1", "BV-25", "铜芯线", "BV", "2.5", "米"},
        {"3", "4", "YJV-34", "电力电缆", "YJV", "3*4", "KM"},
        {"4", "4", "YJV-36", "电力电缆", "YJV", "3*6", "KM"},
        {"5", "2", "RVV-2", "护套线", "RVV", "2*1.5", "扎"},
    };
    for (const auto &r : rows)
        Data().Exec("insert into cqproduct (FModelID, FClassID, FIndex, FBianma, FName, FXinghao, FGuige, FUnit, FHide,"
                    " FSalePrice1, FWeight) values (?, ?, ?, ?, ?, ?, ?, ?, 0, '12.5', '0.12')",
                    {r[0], r[1], r[0], r[2], QString::fromUtf8(r[3]), r[4], r[5], QString::fromUtf8(r[6])});
    Data().Exec("delete from piOperation");
}

QTreeWidgetItem *node(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A product typed into the editor and saved.
int fillEditor(QDialog *d, const QMap<QString, QString> &boxes)
{
    auto *e = qobject_cast<TfrmAddGuige *>(d);
    if (!e)
        return QDialog::Rejected;
    for (auto it = boxes.begin(); it != boxes.end(); ++it)
        e->SetBoxText(it.key(), it.value());
    e->btnYES->click();
    return e->result();
}

QString writeJpeg(const TestEnv &env, const QString &name)
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(200, 60, 40));
    const QString path = env.folder() + name;
    img.save(path, "JPG");
    return path;
}

} // namespace

class TestProductWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseCjkFont(); }
    void init() { SetFileDialogHooks({}); }
    void libraryListsAndSearches();
    void libraryProductCommands();
    void libraryClassCommands();
    void libraryTreeMenuAndMore();
    void permissions();
    void editor();
    void editorPicture();
    void picker();
};

void TestProductWindows::libraryListsAndSearches()
{
    TestEnv env;
    addFixture();
    TfrmProduct w;
    w.resize(1100, 620);
    w.show();
    QCoreApplication::processEvents();
    QCOMPARE(w.windowTitle(), QString("物料库"));
    QCOMPARE(w.tree->objectName(), QString("tvproduct"));
    // The first top-level class is listed: only the products filed directly under it.
    QCOMPARE(w.SelectedClass().FName, QString("默认分类"));
    QCOMPARE(Column(w.advgrid, "FModelID"), (QStringList{"1", "2"}));
    QCOMPARE(w.sbtvce->text(), QString("收起"));

    // Two words, each in any of the search columns, over all classes; the tree stays.
    w.edsearch->setText("电 3*");
    QTest::keyClick(w.edsearch, Qt::Key_Return);
    QCOMPARE(Column(w.advgrid, "FModelID"), (QStringList{"3", "4"}));
    QCOMPARE(w.SelectedClass().FName, QString("默认分类"));
    SaveShot(&w, "product_library");

    // A blank search does nothing; choosing a class empties the box.
    w.edsearch->setText("   ");
    QVERIFY(!w.Search());
    QCOMPARE(Column(w.advgrid, "FModelID"), (QStringList{"3", "4"}));
    w.tree->setCurrentItem(node(w.tree, "YJV"));
    QCOMPARE(w.edsearch->text(), QString());
    QCOMPARE(Column(w.advgrid, "FModelID"), (QStringList{"3", "4"}));
    w.tree->setCurrentItem(node(w.tree, "电缆"));
    QCOMPARE(Column(w.advgrid, "FModelID"), QStringList{""}); // nothing filed directly under it

    // Collapse and expand.
    w.sbtvce->click();
    QCOMPARE(w.sbtvce->text(), QString("展开"));
    QVERIFY(!node(w.tree, "电缆")->isExpanded());
    w.sbtvce->click();
    QVERIFY(node(w.tree, "电缆")->isExpanded());

    // With a tree of one node nothing is selected and the list stays empty.
    Data().Exec("delete from cqproductclass where FClassID<>1");
    TfrmProduct one;
    one.show();
    QCoreApplication::processEvents();
    QVERIFY(!one.HasClass());
    QCOMPARE(Column(one.advgrid, "FModelID"), QStringList{""});

    // 新增 without a class says why nothing opens; no editor, no product, no log row.
    ScriptedDialogs dialogs;
    const int logRows = CountRows("piOperation", "FItemID");
    one.sbAddGuige->click();
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(env.messages.last(), QString("请先在左边选择一个物料分类，新增的物料将放在这个分类下。"));
    QCOMPARE(CountRows("piOperation", "FItemID"), logRows);
}

void TestProductWindows::libraryProductCommands()
{
    TestEnv env;
    addFixture();
    ScriptedDialogs dialogs;
    TfrmProduct w;
    w.show();
    QCoreApplication::processEvents();

    // Adding while a search text is in the box runs the search again; the class stays.
    w.edsearch->setText("BV");
    w.Search();
    dialogs.script = [](QDialog *d) {
        return fillEditor(d, {{"FXinghao", "BV"}, {"FGuige", "4"}, {"FUnit", "米"}, {"FName", "铜芯线"}});
    };
    w.sbAddGuige->click();
    QCOMPARE(dialogs.shown.last(), QString("新增物料  分类:默认分类"));
    QCOMPARE(Column(w.advgrid, "FGuige"), (QStringList{"1.5", "2.5", "4"}));
    QCOMPARE(LookupField("cqproduct", "FClassID", "where FGuige='4'"), QString("1"));
    QCOMPARE(w.SelectedClass().FName, QString("默认分类"));

    // A cancelled editor changes nothing and writes no log row.
    dialogs.script = [](QDialog *) { return int(QDialog::Rejected); };
    w.sbAddGuige->click();

    // Editing: a double-click on a product row; the log names the product again.
    QVERIFY(SelectRow(w.advgrid, "FGuige", "2.5"));
    QString loaded;
    dialogs.script = [&](QDialog *d) {
        loaded = qobject_cast<TfrmAddGuige *>(d)->edGuige->text();
        return fillEditor(d, {{"FName", "单芯铜线"}});
    };
    emit w.advgrid->cellDblClicked(2, w.advgrid->Row());
    QCOMPARE(loaded, QString("2.5")); // loaded from the row
    QCOMPARE(dialogs.shown.last(), QString("编辑物料  分类:默认分类"));
    QCOMPARE(Column(w.advgrid, "FName"), (QStringList{"铜芯线", "单芯铜线", "铜芯线"}));

    // Deleting asks with name, model and specification; No keeps it.
    QVERIFY(SelectRow(w.advgrid, "FGuige", "1.5"));
    env.messages.answers = {false};
    w.sbdeleteGuige->click();
    QCOMPARE(env.messages.last(), QString("确实要删除物料【铜芯线 BV 1.5】吗？"));
    QCOMPARE(CountRows("cqproduct", "FModelID"), 6);
    env.messages.answers = {true};
    w.sbdeleteGuige->click();
    QCOMPARE(CountRows("cqproduct", "FModelID"), 5);
    QCOMPARE(Column(w.advgrid, "FGuige"), (QStringList{"2.5", "4"}));

    // Export: to the chosen file, logged; a cancelled file choice is not logged.
    const QString file = env.folder() + "products.xlsx";
    SetFileDialogHooks({{}, [&](const QString &, const QString &, const QString &) { return file; }, {}});
    w.sbexcel->click();
    QVERIFY(QFile::exists(file));
    QVERIFY(w.sbexcel->isEnabled() && w.advgrid->isEnabled());
    SetFileDialogHooks({{}, [](const QString &, const QString &, const QString &) { return QString(); }, {}});
    w.sbexcel->click();

    QCOMPARE(LogRows(), (QStringList{"物料库|新增物料|", "物料库|编辑物料|单芯铜线 BV 2.5", "物料库|删除物料|铜芯线 BV 1.5",
                                     "物料库|导出物料资料|"}));
}

void TestProductWindows::libraryClassCommands()
{
    TestEnv env;
    addFixture();
    ScriptedDialogs dialogs;
    TfrmProduct w;
    w.show();
    QCoreApplication::processEvents();

    // A new top-level class: the tree is reloaded and collapsed.
    dialogs.script = [](QDialog *d) {
        auto *c = qobject_cast<TfrmAddClass *>(d);
        c->edClass->setText("电缆"); // in use first
        c->btnYES->click();
        c->edClass->setText("控制电缆");
        c->btnYES->click();
        return c->result();
    };
    w.sbaddclass->click();
    QCOMPARE(dialogs.shown.last(), QString("物料大类 - 新增"));
    QCOMPARE(env.messages.texts(), QStringList{"【大类名称】已经使用，请重新输入！"});
    QVERIFY(node(w.tree, "控制电缆"));
    QCOMPARE(w.sbtvce->text(), QString("展开"));

    // A new second-level class: its parent is chosen in the dialog's tree.
    dialogs.script = [](QDialog *d) {
        auto *m = qobject_cast<TfrmAddModel *>(d);
        m->edModel->setText("KVV");
        m->btnYES->click(); // no parent chosen
        m->tvproduct->setCurrentItem(m->tvproduct->findItems("控制电缆", Qt::MatchExactly).first());
        m->btnYES->click();
        return m->result();
    };
    env.messages.clear();
    w.sbaddmodel->click();
    QCOMPARE(env.messages.texts(), QStringList{"必须选择【物料大类】！"});
    QCOMPARE(node(w.tree, "KVV")->parent()->text(0), QString("控制电缆"));
    QCOMPARE(w.sbtvce->text(), QString("收起"));

    // Editing a second-level class shows its parent and may move it.
    w.tree->setCurrentItem(node(w.tree, "KVV"));
    QString shownAs;
    dialogs.script = [&](QDialog *d) {
        auto *m = qobject_cast<TfrmAddModel *>(d);
        shownAs = m->edModel->text() + "/" + (m->tvproduct->currentItem() ? m->tvproduct->currentItem()->text(0) : "");
        SaveShot(m, "product_class_sub");
        m->tvproduct->setCurrentItem(m->tvproduct->findItems("电缆", Qt::MatchExactly).first());
        m->btnYES->click();
        return m->result();
    };
    w.sbedit->click();
    QCOMPARE(shownAs, QString("KVV/控制电缆"));
    QCOMPARE(dialogs.shown.last(), QString("物料分类 - 编辑"));
    QCOMPARE(node(w.tree, "KVV")->parent()->text(0), QString("电缆"));

    // Deletes: refused with products, refused with children, an empty class goes.
    env.messages.clear();
    env.messages.answers = {true, true, true};
    w.tree->setCurrentItem(node(w.tree, "YJV"));
    w.sbdelete->click();
    w.tree->setCurrentItem(node(w.tree, "电缆"));
    w.sbdelete->click();
    w.tree->setCurrentItem(node(w.tree, "控制电缆"));
    w.sbdelete->click();
    QCOMPARE(env.messages.texts(), (QStringList{"确实要删除分类【YJV】吗？", "物料分类【YJV】下存在物料规格，不能删除此物料分类！",
                                                "确实要删除大类【电缆】吗？", "物料大类【电缆】下存在物料分类，不能删除此物料大类！",
                                                "确实要删除大类【控制电缆】吗？"}));
    QVERIFY(!node(w.tree, "控制电缆"));

    // Editing a top-level class.
    w.tree->setCurrentItem(node(w.tree, "电缆"));
    dialogs.script = [&](QDialog *d) {
        auto *c = qobject_cast<TfrmAddClass *>(d);
        shownAs = c->edClass->text();
        SaveShot(c, "product_class_top");
        c->edClass->setText("电力电缆");
        c->btnYES->click();
        return c->result();
    };
    w.sbedit->click();
    QCOMPARE(shownAs, QString("电缆"));
    QVERIFY(node(w.tree, "电力电缆"));
    QCOMPARE(LogRows(), (QStringList{"物料库|新增物料大类|", "物料库|新增物料分类|", "物料库|编辑物料分类|KVV",
                                     "物料库|删除物料分类|控制电缆", "物料库|编辑物料大类|电缆"}));
}

void TestProductWindows::libraryTreeMenuAndMore()
{
    TestEnv env;
    addFixture();
    ScriptedDialogs dialogs;
    TfrmProduct w;
    w.show();
    QCoreApplication::processEvents();

    // A right click opens the tree menu and leaves the selection as it is.
    w.tree->setCurrentItem(node(w.tree, "默认分类"));
    const QPoint other = w.tree->visualItemRect(node(w.tree, "电缆")).center();
    QTest::mouseClick(w.tree->viewport(), Qt::RightButton, {}, other);
    QCOMPARE(w.tree->currentItem()->text(0), QString("默认分类"));
    w.pm->hide();

    // The unit of every product filed directly under the selected class, after a Yes.
    env.messages.answers = {true};
    w.tokm->trigger();
    QCOMPARE(env.messages.last(), QString("物料分类【默认分类】下所有物料的计量单位将被更改为【KM】，确认继续吗？"));
    QCOMPARE(Column(w.advgrid, "FUnit"), (QStringList{"KM", "KM"}));
    QCOMPARE(LookupField("cqproduct", "FUnit", "where FModelID=5"), QString("扎")); // second-level class untouched

    // The name, asked for in an input box; an empty name asks the clearing question.
    dialogs.script = [](QDialog *d) {
        auto *input = qobject_cast<QInputDialog *>(d);
        input->setTextValue("  ");
        return int(QDialog::Accepted);
    };
    env.messages.answers = {true};
    w.N2->trigger();
    QCOMPARE(dialogs.shown.last(), QString("提示"));
    QCOMPARE(env.messages.last(), QString("你没有输入任何文字，物料分类【默认分类】下所有物料的物料名称将被清空，确认继续吗？"));
    QCOMPARE(Column(w.advgrid, "FName"), (QStringList{"", ""}));

    // 表格设置: administrators only; the column settings of the layout cqproduct.
    QString layout;
    dialogs.script = [&](QDialog *d) {
        if (auto *g = qobject_cast<Tfrmgridsetting *>(d)) {
            layout = g->l_tn + "/" + g->l_flag;
            SaveShot(g, "product_gridsetting");
        }
        return int(QDialog::Rejected);
    };
    w.mgridsetting->trigger();
    QCOMPARE(dialogs.shown.last(), QString("表格设置-物料资料"));
    QCOMPARE(layout, QString("cqproduct/BASE"));
    QCOMPARE(w.pmmore->actions().size(), 2); // 表格设置, 批量更新价格
    QVERIFY(LogRows().isEmpty()); // the batch changes write no log row
}

void TestProductWindows::permissions()
{
    TestEnv env;
    addFixture();
    SignInAsClerk({100010});
    ScriptedDialogs dialogs;
    TfrmProduct w;
    w.show();
    QCoreApplication::processEvents();
    w.sbaddclass->click();
    w.sbAddGuige->click();
    DoubleClickRow(w.advgrid, 1);
    w.sbdeleteGuige->click();
    w.sbdelete->click();
    w.sbexcel->click();
    w.mgridsetting->trigger();
    QCOMPARE(env.messages.texts(), QStringList(7, kNoPermissionText));
    QVERIFY(dialogs.shown.isEmpty());
    QCOMPARE(CountRows("cqproduct", "FModelID"), 5);
}

void TestProductWindows::editor()
{
    TestEnv env;
    addFixture();
    SysParas.cprepeathint = "1";
    {
        TfrmAddGuige d;
        d.l_IFNEW = true;
        d.l_ClassID = "2";
        d.l_ClassName = "电线";
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(d.windowTitle(), QString("新增物料  分类:电线"));
        QCOMPARE(d.height(), TfrmAddGuige::kCollapsedHeight); // PRODUCTEXPAND missing: collapsed
        QVERIFY(d.gmore->isHidden());
        QCOMPARE(d.edUnit->count(), 6);
        for (const char *name : {"edBianma", "edtiaoma", "edXinghao", "edGuige", "edname", "edUnit", "edUnit2", "edMinstock",
                                 "edMaxstock", "edWeight", "edJIANQTY", "edTCL", "edFactoryPrice", "edSalePrice5", "edcbprice",
                                 "edProcurePrice", "edStockPrice", "edLinkProperty5", "edMemo20", "iphoto", "pphoto"})
            QVERIFY2(d.findChild<QWidget *>(name), name);
        SaveShot(&d, "product_editor_new");

        // Enter moves on to the next box.
        d.edXinghao->setFocus();
        QTest::keyClick(d.edXinghao, Qt::Key_Return);
        QVERIFY(d.edGuige->hasFocus());
        QTest::keyClick(d.edGuige, Qt::Key_Return);
        QVERIFY(d.edname->hasFocus());

        // A refused check keeps the dialog open, focuses the box, writes nothing.
        d.edXinghao->setText("BV");
        d.edGuige->setText("1.5");
        d.edUnit->setEditText("米");
        d.btnYES->click();
        QCOMPARE(env.messages.last(), QString("【物料型号+规格】已经使用，系统不允许有重复的物料型号+规格存在，请重新输入！"));
        QVERIFY(!d.l_IFOK && d.isVisible());
        d.edGuige->setText("6");
        d.SetBoxText("FWeight", "重");
        d.btnYES->click();
        QCOMPARE(env.messages.last(), QString("【重量】输入错误！"));
        QCOMPARE(d.BoxText("FJIANQTY"), QString("0")); // set before the number checks
        d.SetBoxText("FWeight", "0.06");
        // The commission rate: the note beside the box says it is a fraction; 3 is refused
        // with the box named and focused, 0.03 is stored.
        QCOMPARE(d.findChild<QLabel *>("lTCLNote")->text(), QString("小数，0.03 即 3%"));
        QVERIFY(d.findChild<QLabel *>("lTCLNote")->isVisibleTo(&d));
        d.SetBoxText("FTCL", "3");
        d.btnYES->click();
        QCOMPARE(env.messages.last(), QString("【提成率】3 大于 1！提成率是小数，0.03 表示 3%，请重新输入。"));
        QVERIFY(!d.l_IFOK && d.BoxOf("FTCL")->hasFocus());
        d.SetBoxText("FTCL", "0.03");
        d.SetBoxText("FMinStock", "0");
        d.edUnit->setEditText("卷"); // a unit that is not in the list
        d.btnYES->click();
        QVERIFY(d.l_IFOK);
        QCOMPARE(QueryFirstValue("select FClassID||'|'||FUnit||'|'||FMinStock||'|'||FJIANQTY||'|'||FTCL from cqproduct"
                                 " where FGuige='6'"),
                 QString("2|卷|-1.0|0.0|0.03"));

        // "扩展属性" expands (568) and remembers it on this machine.
        d.sbmore2->click();
        QCOMPARE(d.height(), TfrmAddGuige::kExpandedHeight);
        QVERIFY(!d.gmore->isHidden());
        QCOMPARE(ReadIniValue(SettingsFile(), "FORMSHOW", "PRODUCTEXPAND", ""), QString("2"));
    }
    {
        TfrmAddGuige d;
        d.l_IFNEW = false;
        d.l_ModelID = "3";
        d.l_ClassID = "1"; // opened from another class: the product stays in its own
        d.l_ClassName = "默认分类";
        d.show();
        QCoreApplication::processEvents();
        QCOMPARE(d.windowTitle(), QString("编辑物料  分类:默认分类"));
        QCOMPARE(d.height(), TfrmAddGuige::kExpandedHeight);
        QCOMPARE(d.edXinghao->text(), QString("YJV"));
        QCOMPARE(d.edUnit->currentText(), QString("KM"));
        QCOMPARE(d.BoxText("FSalePrice1"), QString("12.5"));
        QCOMPARE(d.BoxText("FMinStock"), QString("-1"));
        d.SetBoxText("FMemo20", "耐火");
        SaveShot(&d, "product_editor_expanded");
        d.btnYES->click();
        QVERIFY(d.l_IFOK);
        QCOMPARE(QueryFirstValue("select FClassID||'|'||FMemo20 from cqproduct where FModelID=3"), QString("4|耐火"));
        d.sbmore2->click();
        QCOMPARE(ReadIniValue(SettingsFile(), "FORMSHOW", "PRODUCTEXPAND", ""), QString("1"));
    }
}

void TestProductWindows::editorPicture()
{
    TestEnv env;
    addFixture();
    const QString jpeg = writeJpeg(env, "photo.jpg");
    const QString notPicture = env.folder() + "notes.jpg";
    {
        QFile f(notPicture);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    QString chosen = jpeg;
    SetFileDialogHooks({[&](const QString &, const QString &, const QString &) { return chosen; }, {}, {}});

    TfrmAddGuige fresh;
    fresh.show();
    fresh.sbaddphoto->click();
    fresh.sbclearphoto->click();
    QCOMPARE(env.messages.texts(), (QStringList{"必须在编辑状态下才能添加图片，请先保存！", "必须在编辑状态下才能清除图片，请先保存！"}));

    // Stored at once: cancelling the editor keeps the picture.
    {
        TfrmAddGuige d;
        d.l_IFNEW = false;
        d.l_ModelID = "3";
        d.show();
        QCoreApplication::processEvents();
        QVERIFY(d.iphoto->IsEmpty());
        d.sbaddphoto->click();
        QVERIFY(!d.iphoto->IsEmpty());
        SaveShot(&d, "product_editor_picture");
        d.btnNO->click();
    }
    QSqlQuery q = Data().Exec("select FPhoto from cqproduct where FModelID=3");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toByteArray().left(2), QByteArray("\xFF\xD8"));
    {
        TfrmAddGuige d;
        d.l_IFNEW = false;
        d.l_ModelID = "3";
        d.show();
        QCoreApplication::processEvents();
        QVERIFY(!d.iphoto->IsEmpty()); // shown again from the stored picture
        env.messages.clear();
        chosen = notPicture;
        d.sbaddphoto->click();
        QCOMPARE(env.messages.texts(), QStringList{"所选文件不是有效的图片！"});
        QVERIFY(!d.iphoto->IsEmpty());
        d.sbclearphoto->click();
        QVERIFY(d.iphoto->IsEmpty());
    }
    QCOMPARE(CountRows("cqproduct", "FPhoto", "where FModelID=3"), 0);
}

void TestProductWindows::picker()
{
    TestEnv env;
    addFixture();
    ScriptedDialogs dialogs;
    QWidget bill;
    QStringList picks;

    auto *p = new TfrmProductSelect;
    QCOMPARE(frmProductSelect.data(), p);
    p->l_Select = true;
    p->l_BILLHANDLE = &bill;
    p->l_OnPicked = [&](const TFieldTexts &product) {
        picks << product.Value("FModelID") + ":" + product.Value("FXinghao") + " " + product.Value("FGuige");
    };
    p->l_SQLSTR = "BV";
    p->resize(960, 600);
    p->show();
    QCoreApplication::processEvents();
    QCOMPARE(p->windowTitle(), QString("产品库"));
    QCOMPARE(p->ptitle->text(), QString("   产品资料列表 (操作方法:双击某个产品进行选择)"));
    QCOMPARE(p->edsearch->text(), QString("BV"));
    QCOMPARE(Column(p->advgrid, "FModelID"), (QStringList{"1", "2"}));
    SaveShot(p, "product_picker");

    // Each double-click posts one pick; they arrive once the event loop turns, in order,
    // and the picker stays open.
    DoubleClickRow(p->advgrid, 1);
    DoubleClickRow(p->advgrid, 2);
    DoubleClickRow(p->advgrid, 1);
    QVERIFY(picks.isEmpty()); // posted, not sent
    QCoreApplication::processEvents();
    QCOMPARE(picks, (QStringList{"1:BV 1.5", "2:BV 2.5", "1:BV 1.5"}));
    QVERIFY(p->isVisible());

    // Enter on the list picks the current row; Enter in the search box picks, then searches.
    picks.clear();
    p->advgrid->SetCurrentCell(1, 2);
    QTest::keyClick(p->advgrid, Qt::Key_Return);
    p->edsearch->setText("电力");
    QTest::keyClick(p->edsearch, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(picks, (QStringList{"2:BV 2.5", "2:BV 2.5"}));
    QCOMPARE(Column(p->advgrid, "FModelID"), (QStringList{"3", "4"}));

    // A search with no match leaves one empty row, which posts nothing.
    picks.clear();
    p->edsearch->setText("没有");
    p->frame->Search();
    DoubleClickRow(p->advgrid, 1);
    QCoreApplication::processEvents();
    QVERIFY(picks.isEmpty());

    // A product added in the picker can be picked at once; the picker's own texts and log.
    p->tvproduct->setCurrentItem(p->tvproduct->findItems("电线", Qt::MatchExactly | Qt::MatchRecursive).first());
    dialogs.script = [](QDialog *d) { return fillEditor(d, {{"FXinghao", "RV"}, {"FGuige", "0.5"}, {"FUnit", "米"}}); };
    p->frame->sbAddGuige->click();
    QCOMPARE(p->frame->sbAddGuige->text(), QString());
    QVERIFY(SelectRow(p->advgrid, "FXinghao", "RV"));
    emit p->advgrid->cellDblClicked(1, p->advgrid->Row());
    QCoreApplication::processEvents();
    QCOMPARE(picks.size(), 1);
    QVERIFY(picks.first().endsWith(":RV 0.5"));
    env.messages.answers = {true};
    p->frame->sbdeleteGuige->click();
    QVERIFY(env.messages.last().startsWith("确实要删除产品【"));
    QCOMPARE(LogRows(), (QStringList{"产品库|新增产品|", "产品库|删除产品|RV 0.5"}));

    // Esc closes it; it frees itself and the global is cleared.
    QTest::keyClick(p->advgrid, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frmProductSelect.isNull());

    // A pick delivered after its bill window is gone does nothing.
    picks.clear();
    auto *gone = new QWidget;
    PostProductPicked(gone, [&](const TFieldTexts &) { picks << "late"; }, 1);
    delete gone;
    QCoreApplication::processEvents();
    QVERIFY(picks.isEmpty());
}

QTEST_MAIN(TestProductWindows)
#include "tst_productwindows.moc"
