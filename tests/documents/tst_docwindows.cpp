// The document browser and its dialogs: what an ordinary user may list and find, the class
// and document commands with their permissions, questions and log rows, viewing, download
// and upload of stored files, and the viewing list of a class.
#include "../masterdata/MasterFixture.h"
#include "documents/core/DocumentStore.h"
#include "documents/uniAddDOCClass.h"
#include "documents/uniAddDOCClass2.h"
#include "documents/uniAddDoc.h"
#include "documents/uniDoc.h"
#include "documents/uniUserPermissionDOC.h"
#include "platform/FileDialogs.h"
#include "ui/Shot.h"
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

using namespace norix;
using namespace norix::test;

namespace {

// Puts the document browser through its own widgets: a test fills a DocFixture, opens a Tfrmdoc,
// then chooses a tree node, clicks a button or emits a grid signal. Results are read back from the
// grid, the recorded messages, the database and the log. Modal dialogs are answered by a script
// that has to be set before the click that opens them, and questions by a queue of answers. The
// signed-in user sits in the global SysParas, so signInAs takes effect on a window that is already
// open.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as failure, and the caller gets an empty path. On success the file
    // closes as f leaves scope, so the bytes are on disk before the path is handed on.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

// A file that cannot be opened reads as empty bytes, so comparing with expected content fails
// without a separate existence check.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Ids are looked up by name instead of assumed, so the class has to be saved first. A lookup that
// brings back no number gives 0.
int classId(const QString &name)
{
    return LookupField("cq_doc_doc_class", "FClassID", "where FName=?", {name}).toInt();
}

// Classes 价格表 (open to all) and 合同 (only 李四) with 销售合同 beneath; a document in each.
struct DocFixture {
    TestEnv env;
    QString li;
    QString wang;
    DocFixture()
    {
        // AddClerk hands back the user id as text. The texts are kept because SysParas.UserID is
        // text, while the viewers' list takes numbers.
        li = AddClerk("李四", {});
        wang = AddClerk("王五", {});
        SaveDocTopClass(true, 0, "价格表");
        SaveDocTopClass(true, 0, "合同");
        SaveDocSubClass(true, 0, "销售合同", classId("合同"));
        // Only 合同 gets a list. 销售合同 beneath it keeps an empty one, which lets the tests show that
        // a parent's list is not inherited.
        SaveClassViewers(classId("合同"), {li.toInt()});
        const QString file = writeFile(env.folder() + "价格.htm", "<html><body><h2>铜芯线价格表</h2><p>BV 2.5 每米 1.85 元</p></body></html>");
        SaveDocument(true, 0, classId("价格表"), "2024 价格表", file, "年度价格");
        // The content includes bytes that are not text, so the viewing and download tests would
        // notice a conversion on the way in or out.
        SaveDocument(true, 0, classId("合同"), "2024 合同样本", writeFile(env.folder() + "合同.doc", "DOC\x01\x02"), "样本");
        SaveDocument(true, 0, classId("销售合同"), "2024 销售合同", writeFile(env.folder() + "s.pdf", "%PDF-1.4"), "");
        // Setting up goes through the same store as the windows, so the log is emptied last. What
        // LogRows returns afterwards comes from the test's own steps.
        Data().Exec("delete from piOperation");
    }
};

// Swaps the user without a login and takes away the administrator flag. Tests that do not call it
// stay with the user TestEnv starts with.
void signInAs(const QString &id, const QString &name)
{
    SysParas.UserID = id;
    SysParas.UserName = name;
    SysParas.IfAdmin = "0";
}

// Searches all levels of the tree for the exact text and returns nullptr when there is none, so it
// also serves as the check that a class is present or gone.
QTreeWidgetItem *node(QTreeWidget *tree, const QString &name)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Column 3 holds the document name. The names come back in grid order, so comparisons check the
// sorting as well as the content.
QStringList shownNames(Tfrmdoc &w)
{
    QStringList out;
    const TStringGridPlus &g = w.advgrid->Grid();
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        out << g.Cells(3, r);
    return out;
}

// Makes the first row with this name current, because the document commands act on the current
// row. It returns false when the name is not listed, and callers must check that or the next
// command would hit another document.
bool selectDoc(Tfrmdoc &w, const QString &name)
{
    const TStringGridPlus &g = w.advgrid->Grid();
    for (int r = g.FirstDataRow(); r <= g.LastDataRow(); ++r)
        if (g.Cells(3, r) == name) {
            w.advgrid->SetCurrentCell(3, r);
            return true;
        }
    return false;
}

} // namespace

class TestDocWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { UseCjkFont(); }
    void rightsInTreeAndSearch();
    void classCommands();
    void documentCommands();
    void viewDownloadUpload();
    void viewingList();
};

// 王五 is not on the list of 合同: choosing it is refused and the grid keeps 价格表; his search
// finds nothing of 合同. 李四 is on it and sees it.
void TestDocWindows::rightsInTreeAndSearch()
{
    DocFixture fx;
    // The sign-in comes before the window is built, so its first class and list are already chosen
    // under the rights of 王五.
    signInAs(fx.wang, "王五");
    Tfrmdoc w;
    w.resize(1100, 640);
    w.show();
    QApplication::processEvents();
    QCOMPARE(w.tvdoc->currentItem()->text(0), QString("价格表"));
    QCOMPARE(shownNames(w), QStringList({"2024 价格表"}));
    QCOMPARE(w.sbtvce->text(), QString("收起"));

    // Setting the current item from code fires the same change signal as a user's choice, so the
    // permission check runs here too.
    w.tvdoc->setCurrentItem(node(w.tvdoc, "合同"));
    QCOMPARE(fx.env.messages.last(), QString("您没有权限进行此操作！请咨询系统管理员。"));
    QCOMPARE(shownNames(w), QStringList({"2024 价格表"}));
    // Emptied so that a message from the next step would stand out. 王五 was just refused 合同, yet
    // its child 销售合同 opens for him: each class is judged by its own list.
    fx.env.messages.clear();
    w.tvdoc->setCurrentItem(node(w.tvdoc, "销售合同")); // its own list is empty: open
    QVERIFY(fx.env.messages.all.isEmpty());
    QCOMPARE(shownNames(w), QStringList({"2024 销售合同"}));

    // The blanks around the word are ignored. The search covers all classes he may view, not just
    // the chosen one, and leaves the tree's current item where it was.
    w.edsearch->setText(" 2024 ");
    w.sbsearch->click();
    QCOMPARE(shownNames(w), QStringList({"2024 价格表", "2024 销售合同"}));
    QCOMPARE(w.tvdoc->currentItem()->text(0), QString("销售合同"));

    // The window stays open while the user changes. The same search now adds 2024 合同样本, so rights
    // are judged at each search and not once at opening.
    signInAs(fx.li, "李四");
    w.sbsearch->click();
    QCOMPARE(shownNames(w), QStringList({"2024 价格表", "2024 合同样本", "2024 销售合同"}));
    // A blank separates parts that must all occur. 2024 合同样本 matches although it has no blank
    // between them, while 2024 销售合同 has 合同 but not 样本 and drops out.
    w.edsearch->setText("合同 样本");
    QTest::keyClick(w.edsearch, Qt::Key_Return);
    QCOMPARE(shownNames(w), QStringList({"2024 合同样本"}));
    // Choosing a class ends the search: the box is emptied and the grid returns to that class's
    // documents.
    w.tvdoc->setCurrentItem(node(w.tvdoc, "合同"));
    QCOMPARE(w.edsearch->text(), QString());
    QCOMPARE(shownNames(w), QStringList({"2024 合同样本"}));

    // expand or collapse
    w.sbtvce->click();
    QCOMPARE(w.sbtvce->text(), QString("展开"));
    QVERIFY(!node(w.tvdoc, "合同")->isExpanded());
    w.sbtvce->click();
    QCOMPARE(w.sbtvce->text(), QString("收起"));
    QVERIFY(node(w.tvdoc, "合同")->isExpanded());

    // ordinary users keep no documents and edit no viewing list (administrators only)
    for (QToolButton *b : {w.sbAddGuige, w.sbdeleteGuige, w.sbupload, w.sbdownload}) {
        // Clearing before each click makes the comparison exact: one refusal per button and
        // nothing else.
        fx.env.messages.clear();
        b->click();
        QCOMPARE(fx.env.messages.texts(), QStringList({kNoPermissionText}));
    }
    fx.env.messages.clear();
    w.sbaddclass->click(); // 101311 not granted
    QCOMPARE(fx.env.messages.texts(), QStringList({kNoPermissionText}));
    // Refused commands leave no trace in the log.
    QVERIFY(LogRows().isEmpty());
}

// The steps build on each other: 图纸 is created, receives a child, loses it again through the edit,
// and only then is empty enough to be deleted.
void TestDocWindows::classCommands()
{
    DocFixture fx;
    ScriptedDialogs dialogs;
    Tfrmdoc w;
    w.resize(1100, 640);
    w.show();
    QApplication::processEvents();

    // a new top-level class; a clash keeps the dialog open
    QStringList typed = {"价格表", "图纸"};
    // The script runs in place of the user when a dialog opens, and its return value becomes the
    // dialog's result. It captures by reference, so what it uses has to outlive the click.
    dialogs.script = [&](QDialog *d) {
        auto *c = qobject_cast<TfrmAddDOCClass *>(d);
        // An unexpected dialog is cancelled instead of being used through a null pointer; the
        // checks after the click then fail.
        if (!c)
            return int(QDialog::Rejected);
        SaveShot(c, "doc_class_dialog");
        // The first name clashes and leaves the dialog open, so the same dialog takes the second.
        // Its result() then reflects the accepted click.
        for (const QString &name : typed) {
            c->edClass->setText(name);
            c->btnYES->click();
        }
        return c->result();
    };
    w.sbaddclass->click();
    QCOMPARE(dialogs.shown.last(), QString("公司文档大类 - 新增"));
    // The clash is still the last message, so accepting 图纸 brought up none of its own.
    QCOMPARE(fx.env.messages.last(), QString("【大类名称】已经使用，请重新输入！"));
    QVERIFY(node(w.tvdoc, "图纸"));

    // a second-level class under 图纸
    dialogs.script = [&](QDialog *d) {
        auto *c = qobject_cast<TfrmAddDOCClass2 *>(d);
        if (!c)
            return int(QDialog::Rejected);
        c->edModel->setText("电缆图纸");
        c->btnYES->click(); // no top-level class chosen
        c->tvproduct->setCurrentItem(node(c->tvproduct, "图纸"));
        SaveShot(c, "doc_subclass_dialog");
        c->btnYES->click();
        return c->result();
    };
    w.sbaddmodel->click();
    QCOMPARE(fx.env.messages.last(), QString("必须选择【文档大类】！"));
    // The parent is read from the table, because a node in the tree alone would not show where the
    // class was stored.
    QCOMPARE(LookupField("cq_doc_doc_class", "FParentID", "where FName='电缆图纸'").toInt(), classId("图纸"));
    QVERIFY(node(w.tvdoc, "电缆图纸"));
    QCOMPARE(w.sbtvce->text(), QString("收起"));

    // edit: the second-level class moves under 价格表
    w.tvdoc->setCurrentItem(node(w.tvdoc, "电缆图纸"));
    dialogs.script = [&](QDialog *d) {
        auto *c = qobject_cast<TfrmAddDOCClass2 *>(d);
        if (!c)
            return int(QDialog::Rejected);
        // Test macros cannot be used in a lambda that returns int, so a wrongly filled dialog is
        // cancelled instead. The edit is then not stored, and the parent check below fails.
        if (c->edModel->text() != "电缆图纸" || c->tvproduct->currentItem()->text(0) != "图纸")
            return int(QDialog::Rejected);
        c->edModel->setText("电缆价格");
        c->tvproduct->setCurrentItem(node(c->tvproduct, "价格表"));
        c->btnYES->click();
        return c->result();
    };
    w.sbedit->click();
    QCOMPARE(dialogs.shown.last(), QString("公司文档分类 - 编辑"));
    QCOMPARE(LookupField("cq_doc_doc_class", "FParentID", "where FName='电缆价格'").toInt(), classId("价格表"));

    // delete: refusals name the class; an empty class goes
    fx.env.messages.answers = {true};
    w.tvdoc->setCurrentItem(node(w.tvdoc, "合同"));
    // Yes is already queued, yet the class stays: 销售合同 sits beneath 合同, and a confirmed question
    // does not override that.
    w.sbdelete->click();
    QCOMPARE(fx.env.messages.last(), QString("公司文档大类【合同】下存在公司文档分类，不能删除此公司文档大类！"));
    fx.env.messages.answers = {true};
    // 图纸 is empty by now, since its only child was moved to 价格表 and renamed in the step before.
    w.tvdoc->setCurrentItem(node(w.tvdoc, "图纸"));
    w.sbdelete->click();
    QVERIFY(!node(w.tvdoc, "图纸"));

    // Four rows for five commands: the refused deletion of 合同 is not logged. The edit is logged
    // under the old name 电缆图纸, and the new classes have an empty last part.
    QCOMPARE(LogRows(), QStringList({"公司文档管理|新增文档大类|", "公司文档管理|新增文档分类|",
                                     "公司文档管理|编辑文档分类|电缆图纸", "公司文档管理|删除文档分类|图纸"}));
}

void TestDocWindows::documentCommands()
{
    DocFixture fx;
    ScriptedDialogs dialogs;
    Tfrmdoc w;
    w.resize(1100, 640);
    w.show();
    QApplication::processEvents();
    // The file has to exist on disk, because the dialog refuses a path that leads nowhere.
    const QString file = writeFile(fx.env.folder() + "线规.xls", "XLS bytes");

    dialogs.script = [&](QDialog *d) {
        auto *c = qobject_cast<Tfrmadddoc *>(d);
        if (!c)
            return int(QDialog::Rejected);
        c->edname->setText("线规");
        // The first click is refused and keeps the dialog open; the second, with the file filled
        // in, closes it.
        c->btnYES->click(); // no file
        c->edfilename->setText(file);
        c->eddescription->setText("国标线规");
        SaveShot(c, "doc_dialog");
        c->btnYES->click();
        return c->result();
    };
    w.sbAddGuige->click();
    QCOMPARE(dialogs.shown.last(), QString("公司文档 - 新增"));
    QCOMPARE(fx.env.messages.last(), QString("文件不存在，请重新选择！"));
    // The new document lands in 价格表, the class that was current when the window opened.
    QCOMPARE(shownNames(w), QStringList({"2024 价格表", "线规"}));
    QCOMPARE(w.advgrid->Grid().Cells(4, 2), QString("国标线规"));

    // edit: the file box is closed; name and remark change
    QVERIFY(selectDoc(w, "线规"));
    dialogs.script = [&](QDialog *d) {
        auto *c = qobject_cast<Tfrmadddoc *>(d);
        // On editing, the box shows the bare stored file name without a folder and cannot be typed
        // in, so this dialog cannot exchange the file.
        if (!c || c->edfilename->isEnabled() || c->edfilename->text() != "线规.xls")
            return int(QDialog::Rejected);
        c->edname->setText("2024 价格表"); // taken
        // The name belongs to another document, so this click is refused and the dialog stays open
        // for the next name.
        c->btnYES->click();
        c->edname->setText("线规(新)");
        c->btnYES->click();
        return c->result();
    };
    // The signal is emitted directly with the current row, which takes the double-click path
    // without a simulated mouse.
    emit w.advgrid->cellDblClicked(3, w.advgrid->Row());
    QCOMPARE(dialogs.shown.last(), QString("公司文档 - 编辑"));
    QCOMPARE(shownNames(w), QStringList({"2024 价格表", "线规(新)"}));

    // delete asks; No keeps it
    QVERIFY(selectDoc(w, "线规(新)"));
    fx.env.messages.answers = {false};
    w.sbdeleteGuige->click();
    QCOMPARE(fx.env.messages.last(), QString("确实要删除公司文档【线规(新)】吗？"));
    QCOMPARE(shownNames(w).size(), 2);
    fx.env.messages.answers = {true};
    w.sbdeleteGuige->click();
    QCOMPARE(shownNames(w), QStringList({"2024 价格表"}));
    SaveShot(&w, "doc_browser");
    // The deletion answered with No is missing here. Unlike a class edit, a document edit is
    // logged under its new name.
    QCOMPARE(LogRows(), QStringList({"公司文档管理|新增文档|", "公司文档管理|编辑文档|线规(新)", "公司文档管理|删除文档|线规(新)"}));
}

void TestDocWindows::viewDownloadUpload()
{
    DocFixture fx;
    Tfrmdoc w;
    w.resize(1100, 640);
    QList<QUrl> opened;
    // Replaces the desktop's opener, so no outside program starts during the test. It records the
    // address and reports success.
    w.OpenExternal = [&](const QUrl &u) {
        opened << u;
        return true;
    };
    w.show();
    QApplication::processEvents();

    // a web page shows in the pane
    QVERIFY(selectDoc(w, "2024 价格表"));
    w.btnshowdoc->click();
    // Viewing writes the stored content to a file under tmp and keeps its path in l_FilePath; the
    // pane shows that copy.
    QCOMPARE(w.l_FilePath, fx.env.folder() + "tmp/价格.htm");
    QVERIFY(w.WebBrowser->toPlainText().contains("铜芯线价格表"));
    QVERIFY(w.btnshowdoc->isEnabled());
    SaveShot(&w, "doc_browser_view");

    // another file goes to the desktop's opener; the folder holds only the last copy
    w.tvdoc->setCurrentItem(node(w.tvdoc, "合同"));
    QVERIFY(selectDoc(w, "2024 合同样本"));
    w.btnshowdoc->click();
    QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(fx.env.folder() + "tmp/合同.doc")}));
    // The copy of 价格.htm from the first viewing is gone: tmp is emptied before the next copy is
    // written.
    QCOMPARE(QDir(fx.env.folder() + "tmp").entryList(QDir::Files), QStringList({"合同.doc"}));
    QCOMPARE(readFile(w.l_FilePath), QByteArray("DOC\x01\x02"));

    // download: the save dialog's answer, a question before replacing, the bytes whole
    QString chosen = fx.env.folder() + "下载.doc";
    // The first function answers the open dialog and the second the save dialog. The save answer
    // is given only if the stored name 合同.doc is suggested; otherwise it is empty. Both read
    // chosen by reference, so assigning it later steers the next dialog.
    SetFileDialogHooks({[&](const QString &, const QString &, const QString &) { return chosen; },
                        [&](const QString &, const QString &dir, const QString &) { return dir == "合同.doc" ? chosen : QString(); },
                        {}});
    w.sbdownload->click();
    QCOMPARE(readFile(chosen), QByteArray("DOC\x01\x02"));
    QCOMPARE(fx.env.messages.last(), "下载成功。存放地址：" + chosen);
    fx.env.messages.answers = {false};
    // The earlier download left the document's own bytes here. Other content is written so that an
    // overwrite despite the No would be seen.
    writeFile(chosen, "mine");
    w.sbdownload->click();
    QCOMPARE(fx.env.messages.last(), "文件【" + chosen + "】已存在，下载将覆盖原文件，继续吗？");
    QCOMPARE(readFile(chosen), QByteArray("mine"));

    // a target that cannot be written: failure, never success
    chosen = fx.env.folder() + "no/such/folder/x.doc";
    // The target does not exist, so no question comes first. Its folders are missing, which makes
    // the write itself fail.
    w.sbdownload->click();
    QVERIFY(fx.env.messages.last().startsWith("下载失败，请检查文件是否正式使用！"));

    // upload: asks, then takes the chosen file whole
    chosen = writeFile(fx.env.folder() + "新合同.pdf", "%PDF new");
    fx.env.messages.answers = {true};
    w.sbupload->click();
    QCOMPARE(fx.env.messages.last(), QString("上传将覆盖原来的文档文件【2024 合同样本】，继续上传吗？"));
    // Read from the store, not the window: the upload replaces the file name along with the bytes,
    // from 合同.doc to 新合同.pdf.
    const TDocFile f = ReadDocumentFile(w.CurrentDocument());
    QCOMPARE(f.fileName, QString("新合同.pdf"));
    QCOMPARE(f.content, QByteArray("%PDF new"));

    // a document without a stored file
    Data().Exec("update cq_doc_doc set FContent=null where FItemID=?", {w.CurrentDocument()});
    // With the content null, download stops with a message, while viewing clears l_FilePath and
    // puts its notice in the pane.
    w.sbdownload->click();
    QCOMPARE(fx.env.messages.last(), QString("还没有上传文件，下载失败！"));
    w.btnshowdoc->click();
    QCOMPARE(w.l_FilePath, QString());
    QCOMPARE(w.WebBrowser->toPlainText(), QString("还没有上传文件。"));
    // The hooks refer to the local variable chosen, so they are taken out before it goes away.
    SetFileDialogHooks({});

    // download and upload are logged whatever the outcome
    QCOMPARE(LogRows().count("公司文档管理|下载文档|2024 合同样本"), 4);
    QCOMPARE(LogRows().count("公司文档管理|上传文档|2024 合同样本"), 1);
}

void TestDocWindows::viewingList()
{
    DocFixture fx;
    AddClerk("赵六", {});
    ScriptedDialogs dialogs;
    Tfrmdoc w;
    w.resize(1100, 640);
    w.show();
    QApplication::processEvents();
    w.tvdoc->setCurrentItem(node(w.tvdoc, "销售合同"));
    dialogs.script = [&](QDialog *d) {
        auto *c = qobject_cast<TfrmUserPermissionDOC *>(d);
        if (!c)
            return int(QDialog::Rejected);
        const TStringGridPlus &to = c->ALLEMPLOYEEGRID->Grid();
        // An empty viewing list is shown as one data row with an empty name, so a count of 1 alone
        // does not mean one user.
        if (to.DataRowCount() != 1 || !to.Cells(2, 1).isEmpty())
            return int(QDialog::Rejected);
        c->NONPRICEGRIDDblClick(3); // 赵六
        // Adding someone who is already chosen changes nothing, so the stored list below holds 赵六
        // once.
        c->NONPRICEGRIDDblClick(3); // twice: once
        c->NONPRICEGRIDDblClick(1); // 李四
        SaveShot(c, "doc_viewing_list");
        c->btnYES->click();
        return c->result();
    };
    w.N1->trigger();
    QCOMPARE(dialogs.shown.last(), QString("允许查看该目录的用户  【销售合同】"));
    const QString zhao = LookupField("cq_user", "FUserID", "where FUserName='赵六'");
    // Ids are stored comma-separated in the order they were added: 赵六 first, although 李四 stands
    // higher in the left grid.
    QCOMPARE(LookupField("cq_doc_doc_class", "FPermission", "where FName='销售合同'"), zhao + "," + fx.li);

    // removing every user opens the class again; the last row is emptied, not removed
    dialogs.script = [&](QDialog *d) {
        auto *c = qobject_cast<TfrmUserPermissionDOC *>(d);
        if (!c)
            return int(QDialog::Rejected);
        c->ALLEMPLOYEEGRIDDblClick(1);
        // The remaining user has moved up to row 1, so the same row is used twice.
        c->ALLEMPLOYEEGRIDDblClick(1);
        if (c->ALLEMPLOYEEGRID->Grid().DataRowCount() != 1)
            return int(QDialog::Rejected);
        c->btnYES->click();
        return c->result();
    };
    w.N1->trigger();
    QCOMPARE(LookupField("cq_doc_doc_class", "FPermission", "where FName='销售合同'"), QString(""));
    dialogs.script = {};
    w.N1->trigger(); // cancelled: logged all the same
    // Three openings, three rows, two of them saved and one cancelled.
    QCOMPARE(LogRows(), QStringList(3, "公司文档管理|设置文档分类权限|销售合同"));
}

QTEST_MAIN(TestDocWindows)
#include "tst_docwindows.moc"
