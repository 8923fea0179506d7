// The print template store: extraction and upload by name, the shipped templates, and the
// template record dialog with its checks.
#include "FileSizeLimit.h"
#include "TestEnv.h"
#include "core/uniData.h"
#include "core/uniFunctionQuery.h"
#include "core/uniType.h"
#include "platform/FileDialogs.h"
#include "platform/ui/ModalRun.h"
#include "printing/core/DefaultPrintTemplates.h"
#include "printing/core/uniPrintTemplate.h"
#include "printing/report/core/ReportTemplate.h"
#include "printing/uniAddPrintModule.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

using namespace norix;
using norix::test::TestEnv;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so a missing file
// shows up as a mismatch wherever some content is expected.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first, because template/ need not exist yet when a test puts a file
// into it. Opening for writing cuts an existing file to nothing, and the file is closed on return,
// so the code under test finds the whole content.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// A missing record and a record whose FContent is NULL both give a null array; a test that must
// tell them apart has to check for the record in another way.
QByteArray storedContent(const QString &name)
{
    QSqlQuery q = Data().Exec(QStringLiteral("select FContent from cq_doc_template where FName=?"), {name});
    return q.next() ? q.value(0).toByteArray() : QByteArray();
}

int templateCount() { return QueryFirstValue(QStringLiteral("select count(*) from cq_doc_template")).toInt(); }

// The title ends up in the JSON, so templates made with different titles differ in their bytes,
// and comparing bytes tells which one was stored or written.
QByteArray smallTemplate(const QString &title)
{
    report::ReportTemplate t;
    t.title = title;
    return report::TemplateToJson(t);
}

// Runs the record dialog: fills it through `fill` once it is shown and presses 确定.
struct RecordRun {
    // Copied from the dialog's l_IFOK after the run; it stays false when a check refused the
    // record.
    bool ok = false;
    QString caption;
    // The text of the kind list before `fill` changes it, so it shows what the dialog itself
    // preselected; empty when no entry is selected.
    QString kind;
};

// The runner takes the place of the modal loop: RunModal hands it the dialog, and it shows, fills,
// confirms and hides the dialog in one go without waiting for a user. The caller sets the l_
// fields beforehand, since caption and kind are read right after show().
RecordRun runRecordDialog(TfrmAddPrintModule &dlg, const std::function<void(TfrmAddPrintModule &)> &fill)
{
    RecordRun run;
    SetModalRunner([&](QDialog *d) {
        auto *f = qobject_cast<TfrmAddPrintModule *>(d);
        f->show();
        run.caption = f->windowTitle();
        run.kind = f->cbgongneng->currentText();
        if (fill)
            fill(*f);
        f->btnokClick();
        // Hidden whatever the outcome, because a refused record gets no second try here.
        f->hide();
        return f->result();
    });
    RunModal(&dlg);
    // The runner holds references to `run` and `fill`, which end with this function, so it must
    // not stay installed.
    SetModalRunner({});
    run.ok = dlg.l_IFOK;
    return run;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. The tests begin with a TestEnv of their own, which brings a database
// already holding the shipped templates and a folder for the files. They then compare three places
// that must agree: the record in cq_doc_template, the working file under template/, and the
// message shown when something is refused.
class TestPrintTemplateStore : public QObject {
    Q_OBJECT
private slots:
    void shippedTemplates();
    void extractAndUpload();
    void newRecordWithFile();
    void newRecordChecks_data();
    void newRecordChecks();
    void renameWithoutNewFile();
    void kindNotInListLeavesNoneSelected();
    void storedNamesStayInTheFolder_data();
    void storedNamesStayInTheFolder();
    void failedExtractionKeepsTheFile();
};

void TestPrintTemplateStore::shippedTemplates()
{
    TestEnv env;
    // Nothing was seeded by hand yet: the environment alone has to bring one record for each
    // shipped template.
    QCOMPARE(templateCount(), int(DefaultPrintTemplates().size()));
    // The template list of the dialog, by kind.
    for (int kind : {103, 105, 102, 104, 1, 2, 11, 12, 112, 114, 113, 150, 151, 1001}) {
        // A kind passes when its list has at least one row. Only the first row in list order is
        // looked at, which must have a description as well.
        QSqlQuery q = Data().Exec(QStringLiteral("select FFileName, FDescription from pntTemplate where FGongnengID=?"
                                                 " order by FGongnengID,FIndex,FItemID ASC"),
                                  {kind});
        QVERIFY2(q.next(), qPrintable(QString::number(kind)));
        QVERIFY(!q.value(1).toString().isEmpty());
        const QString name = q.value(0).toString();
        // FFileName from the list is used as FName in the store, so this fails when the two tables
        // name a template differently, and also when the content does not parse into a template
        // with a grid.
        QVERIFY(report::TemplateFromJson(storedContent(name)).grid.present);
    }
    // A second seeding adds nothing.
    SeedDefaultPrintTemplates();
    QCOMPARE(templateCount(), int(DefaultPrintTemplates().size()));
}

void TestPrintTemplateStore::extractAndUpload()
{
    TestEnv env;
    const QString file = PrintTemplateFile(QStringLiteral("x"));
    // env.folder() ends with a slash, so names are joined to it directly.
    QCOMPARE(file, env.folder() + QStringLiteral("template/x.grf"));

    // Found whatever the case of the name; the file is replaced.
    Data().Exec(QStringLiteral("insert into cq_doc_template (FName, FGongneng, FDescription, FDefault, FContent) values ('Note A', 103, '', '0', ?)"),
                {smallTemplate(QStringLiteral("A"))});
    writeFile(file, "old");
    // The stored name is 'Note A' and the one asked for is 'NOTE a'. The file already holds "old",
    // so the extraction has to replace it, not add to it.
    QVERIFY(ExtractPrintTemplate(QStringLiteral("NOTE a"), file));
    QCOMPARE(readAll(file), smallTemplate(QStringLiteral("A")));

    // No record, or a record without content: false, the file stays as it was.
    writeFile(file, "kept");
    QVERIFY(!ExtractPrintTemplate(QStringLiteral("nothing"), file));
    // FContent is left out of the insert, so the record exists but has nothing to extract.
    Data().Exec(QStringLiteral("insert into cq_doc_template (FName, FGongneng, FDescription, FDefault) values ('empty', 103, '', '0')"));
    QVERIFY(!ExtractPrintTemplate(QStringLiteral("empty"), file));
    QCOMPARE(readAll(file), QByteArray("kept"));

    // Upload by name in any case; a missing file or an unknown name reports failure.
    const QString upload = env.folder() + QStringLiteral("up.grf");
    writeFile(upload, smallTemplate(QStringLiteral("B")));
    QVERIFY(UploadPrintTemplate(QStringLiteral("note A"), upload));
    // The upload was asked for with 'note A', and the content is read back under the stored
    // spelling: the existing record was updated.
    QCOMPARE(storedContent(QStringLiteral("Note A")), smallTemplate(QStringLiteral("B")));
    QVERIFY(!UploadPrintTemplate(QStringLiteral("note A"), env.folder() + QStringLiteral("missing.grf")));
    QVERIFY(!UploadPrintTemplate(QStringLiteral("nobody"), upload));
    // Neither failed upload touched the record, which still holds template B.
    QCOMPARE(storedContent(QStringLiteral("Note A")), smallTemplate(QStringLiteral("B")));

    // Name checks: letter case ignored; an edited record does not collide with itself.
    QVERIFY(TemplateNameUsed(QStringLiteral("NOTE A")));
    const QString id = LookupField(QStringLiteral("cq_doc_template"), QStringLiteral("FItemID"), QStringLiteral("where FName='Note A'"));
    // The id names the record being edited. Without it the same name counts as used, as checked
    // just above.
    QVERIFY(!TemplateNameUsed(QStringLiteral("note a"), id));
    // Eight names cover the nine characters the dialog's message lists; "<a>" holds two of them.
    for (const QString &bad : {QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("a:b"), QStringLiteral("a*"),
                               QStringLiteral("a?"), QStringLiteral("a\"b"), QStringLiteral("<a>"), QStringLiteral("a|b")})
        QVERIFY2(TemplateNameHasBadChars(bad), qPrintable(bad));
    // Chinese characters, brackets, hyphen, blank and digits stay allowed, as the shipped names
    // and the dialog's kinds use some of them.
    QVERIFY(!TemplateNameHasBadChars(QStringLiteral("销售(送货)单-新版 2")));
}

void TestPrintTemplateStore::newRecordWithFile()
{
    TestEnv env;
    const QString source = env.folder() + QStringLiteral("src.grf");
    writeFile(source, smallTemplate(QStringLiteral("新模板")));
    TfrmAddPrintModule dlg;
    dlg.l_IFNEW = true;
    // The dialog gets the kind by its name and must find it in its list; the record then stores
    // the number, 105 for this one.
    dlg.l_GongnengName = QStringLiteral("销售退货单");
    const RecordRun run = runRecordDialog(dlg, [&](TfrmAddPrintModule &f) {
        // The blanks around name and description must be cut off before storing: the query below
        // looks for the bare name, and the description is compared without them.
        f.edname->setText(QStringLiteral("  退货单-新版  "));
        f.edpath->setText(source);
        f.eddescription->setText(QStringLiteral(" 说明 "));
    });
    QVERIFY(run.ok);
    QCOMPARE(run.caption, QStringLiteral("管理打印模板 - 新增"));
    QCOMPARE(run.kind, QStringLiteral("销售退货单"));
    QSqlQuery q = Data().Exec(QStringLiteral("select FGongneng, FDescription, FDefault, FContent from cq_doc_template where FName=?"),
                              {QStringLiteral("退货单-新版")});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 105);
    QCOMPARE(q.value(1).toString(), QStringLiteral("说明"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("0"));
    QCOMPARE(q.value(3).toByteArray(), smallTemplate(QStringLiteral("新模板")));
    // Saving the record also writes the working file under the new name, with the same bytes as
    // the source.
    QCOMPARE(readAll(PrintTemplateFile(QStringLiteral("退货单-新版"))), smallTemplate(QStringLiteral("新模板")));

    // Without a file: a record with no content, and no working file.
    TfrmAddPrintModule dlg2;
    const RecordRun run2 = runRecordDialog(dlg2, [&](TfrmAddPrintModule &f) {
        // With this box checked the dialog takes a record without a path, which it otherwise
        // refuses (row "no path" below).
        f.cbnofile->setChecked(true);
        f.edname->setText(QStringLiteral("空模板"));
    });
    QVERIFY(run2.ok);
    QCOMPARE(run2.kind, QStringLiteral("销售(送货)单")); // no kind named: the first
    QVERIFY(storedContent(QStringLiteral("空模板")).isNull());
    QVERIFY(!QFile::exists(PrintTemplateFile(QStringLiteral("空模板"))));
}

// In each row one thing is wrong and the rest would pass, so the message shown identifies the
// check that refused it. A new row should keep to this, or the order of the checks decides which
// message comes.
void TestPrintTemplateStore::newRecordChecks_data()
{
    QTest::addColumn<QString>("name");
    // Position in the kind list: 0 is the first entry, -1 means none selected.
    QTest::addColumn<int>("kindIndex");
    // Two more values are possible: no text leaves the path field empty, and other text is taken
    // as a file name in the test folder, where no such file is made.
    QTest::addColumn<QString>("path"); // "ok" a template file, "bad" a file that is not one
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("message");
    QTest::newRow("not an administrator") << QStringLiteral("n") << 0 << QStringLiteral("ok") << false
                                          << QStringLiteral("您没有权限进行此操作！请咨询系统管理员。");
    // Blanks alone count as no name, since the name is trimmed first.
    QTest::newRow("no name") << QStringLiteral("   ") << 0 << QStringLiteral("ok") << true << QStringLiteral("必须输入【打印模板名称】！");
    QTest::newRow("no kind") << QStringLiteral("n") << -1 << QStringLiteral("ok") << true << QStringLiteral("必须选择【模板所属功能】！");
    QTest::newRow("no path") << QStringLiteral("n") << 0 << QString() << true << QStringLiteral("必须输入【模板文件路径】！");
    QTest::newRow("missing file") << QStringLiteral("n") << 0 << QStringLiteral("missing") << true
                                  << QStringLiteral("必须选择正确的【模板文件路径】！");
    QTest::newRow("not a template") << QStringLiteral("n") << 0 << QStringLiteral("bad") << true
                                    << QStringLiteral("【模板文件路径】不是有效的打印模板文件！");
    QTest::newRow("name used, same case") << QStringLiteral("标准销售送货单") << 0 << QStringLiteral("ok") << true
                                          << QStringLiteral("【打印模板名称】已经使用，请重新输入！");
    // Collides with the record 'abc' that the test inserts, so the check must ignore letter case.
    QTest::newRow("name used, other case") << QStringLiteral("ABC") << 0 << QStringLiteral("ok") << true
                                           << QStringLiteral("【打印模板名称】已经使用，请重新输入！");
    QTest::newRow("name not a file name") << QStringLiteral("送货/单") << 0 << QStringLiteral("ok") << true
                                          << QStringLiteral("【打印模板名称】不能含有下列字符：\\ / : * ? \" < > |");
    // The working file's name (the name and ".grf") may hold 255 bytes.
    const QString tooLong = QStringLiteral("【打印模板名称】太长，最多 251 个字节（一个汉字占 3 个字节），请重新输入！");
    // 252 letters and the 4 bytes of ".grf" make 256 bytes, one more than allowed; 251 would just
    // fit.
    QTest::newRow("252 letters") << QString(252, QLatin1Char('a')) << 0 << QStringLiteral("ok") << true << tooLong;
    // This character takes 3 bytes in UTF-8: 84 of them are 252 bytes, with ".grf" 256. Counted as
    // characters the name would look short, so the check has to count bytes.
    QTest::newRow("84 Chinese characters") << QString(84, QChar(0x7535)) << 0 << QStringLiteral("ok") << true << tooLong;
}

void TestPrintTemplateStore::newRecordChecks()
{
    QFETCH(QString, name);
    QFETCH(int, kindIndex);
    QFETCH(QString, path);
    QFETCH(bool, admin);
    QFETCH(QString, message);
    TestEnv env;
    Data().Exec(QStringLiteral("insert into cq_doc_template (FName, FGongneng, FDescription, FDefault) values ('abc', 103, '', '0')"));
    // The environment's user may save records, as the other tests do; both the flag and the user
    // id are changed to make one who may not.
    if (!admin) {
        SysParas.IfAdmin = QStringLiteral("0");
        SysParas.UserID = QStringLiteral("2");
    }
    const QString ok = env.folder() + QStringLiteral("ok.grf");
    writeFile(ok, smallTemplate(QStringLiteral("t")));
    const QString bad = env.folder() + QStringLiteral("bad.grf");
    writeFile(bad, "not json");
    // Counted after 'abc' went in, so an equal count at the end means that the refused dialog
    // added nothing.
    const int before = templateCount();
    TfrmAddPrintModule dlg;
    const RecordRun run = runRecordDialog(dlg, [&](TfrmAddPrintModule &f) {
        f.edname->setText(name);
        f.cbgongneng->setCurrentIndex(kindIndex);
        f.edpath->setText(path == QLatin1String("ok") ? ok : path == QLatin1String("bad") ? bad : path.isEmpty() ? QString() : env.folder() + path);
    });
    QVERIFY(!run.ok);
    QCOMPARE(env.messages.last(), message);
    QCOMPARE(env.messages.all.last().icon, 64);
    QCOMPARE(templateCount(), before);
}

void TestPrintTemplateStore::storedNamesStayInTheFolder_data()
{
    QTest::addColumn<QString>("name");
    // Joined plainly this would be template/../victim.grf, which is the very victim.grf the test
    // puts into the environment's folder.
    QTest::newRow("parent") << QStringLiteral("../victim");
    QTest::newRow("two up") << QStringLiteral("../../victim");
    QTest::newRow("dots only") << QStringLiteral("..");
    QTest::newRow("absolute") << QStringLiteral("/tmp/victim");
    QTest::newRow("backslashes") << QStringLiteral("..\\..\\victim");
    // The NUL sits after "ok": code that stops at it sees a harmless name, code that does not sees
    // the steps upwards.
    QTest::newRow("nul") << QStringLiteral("ok") + QChar(0) + QStringLiteral("/../../victim");
    QTest::newRow("inside and out") << QStringLiteral("a/../../victim");
    QTest::newRow("empty") << QStringLiteral("");
}

// A stored name never makes a path outside template/: the working file stays in it, and a
// file outside is neither written nor deleted.
void TestPrintTemplateStore::storedNamesStayInTheFolder()
{
    QFETCH(QString, name);
    TestEnv env;
    const QString folder = QDir(env.folder() + QStringLiteral("template")).absolutePath();
    const QString file = PrintTemplateFile(name);
    // A name that still led upwards or to an absolute place would give another folder here.
    QCOMPARE(QFileInfo(file).absolutePath(), folder);
    QVERIFY(file.endsWith(QLatin1String(".grf")));
    QVERIFY(!QFileInfo(file).fileName().contains(QChar(0)));

    writeFile(env.folder() + QStringLiteral("victim.grf"), "precious");
    // Inserted by SQL, past the dialog's check for bad characters, so PrintTemplateFile has to
    // cope with such names by itself.
    Data().Exec(QStringLiteral("insert into cq_doc_template (FName, FGongneng, FDescription, FDefault, FContent)"
                               " values (?, 103, '', '0', ?)"),
                {name, smallTemplate(QStringLiteral("T"))});
    // The record is still found under its raw name; only the file name is made harmless.
    QVERIFY(ExtractPrintTemplate(name, file));
    QCOMPARE(readAll(file), smallTemplate(QStringLiteral("T")));
    QVERIFY(UploadPrintTemplate(name, file));
    QCOMPARE(readAll(env.folder() + QStringLiteral("victim.grf")), QByteArray("precious"));
    // Beside the victim no other file has appeared in the environment's folder, so nothing was
    // written one level too high under another name.
    QCOMPARE(QDir(env.folder()).entryList(QDir::Files), QStringList{QStringLiteral("victim.grf")});
}

// A working file that cannot be written whole (a full disk) is not replaced by a part of
// the template, and the failure says why.
void TestPrintTemplateStore::failedExtractionKeepsTheFile()
{
    TestEnv env;
    const QString name = DefaultPrintTemplates().front().name;
    const QString file = PrintTemplateFile(name);
    writeFile(file, "the old working file");
    QString error;
    {
        // The limit holds until the end of the block. The template must be larger than 1000 bytes
        // for the write to fail, so a much smaller first shipped template would break this test.
        test::FileSizeLimit full(1000);
        QVERIFY(!ExtractPrintTemplate(name, file, &error));
    }
    QVERIFY2(error.startsWith(QStringLiteral("无法写入文件：")), qPrintable(error));
    QVERIFY(error.contains(file));
    QCOMPARE(readAll(file), QByteArray("the old working file"));
    // Hidden files are listed too: no half-written helper file may remain beside the working file.
    QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(file).fileName()});
    // No template or no content is no error to report.
    QVERIFY(!ExtractPrintTemplate(QStringLiteral("nothing"), file, &error));
    // `error` still held the text of the failed write, so the call must clear it even when it
    // returns false.
    QCOMPARE(error, QString());
    QVERIFY(ExtractPrintTemplate(name, file, &error));
    QCOMPARE(readAll(file), storedContent(name));
}

void TestPrintTemplateStore::renameWithoutNewFile()
{
    TestEnv env;
    const QString oldName = QStringLiteral("标准销售退货单");
    const QByteArray content = storedContent(oldName);
    const QString id = LookupField(QStringLiteral("cq_doc_template"), QStringLiteral("FItemID"), QStringLiteral("where FName=?"), {oldName});
    // Puts a working file under the old name in place, so that the end of the test can show that
    // renaming leaves it there.
    QVERIFY(ExtractPrintTemplate(oldName, PrintTemplateFile(oldName)));
    TfrmAddPrintModule dlg;
    // For an existing record the caller hands over the id and the current values; the dialog shows
    // these and saves to the record with that id.
    dlg.l_IFNEW = false;
    dlg.l_ItemID = id;
    dlg.l_ModuleName = oldName;
    dlg.l_GongnengName = QStringLiteral("销售退货单");
    dlg.l_Description = QStringLiteral("旧说明");
    bool boxChecked = false;
    QString shownName;
    const RecordRun run = runRecordDialog(dlg, [&](TfrmAddPrintModule &f) {
        // Read before the fields are changed: on editing, the box starts checked, so no path is
        // asked for and the stored content is kept.
        boxChecked = f.cbnofile->isChecked();
        shownName = f.edname->text();
        f.edname->setText(QStringLiteral("退货单(改名)"));
        f.eddescription->setText(QStringLiteral("新说明"));
    });
    QVERIFY(run.ok);
    QVERIFY(boxChecked);
    QCOMPARE(shownName, oldName);
    QCOMPARE(run.caption, QStringLiteral("管理打印模板 - 编辑"));
    QCOMPARE(storedContent(QStringLiteral("退货单(改名)")), content);
    // Looked up by the old id, which shows that the same record was changed and no second one was
    // added.
    QCOMPARE(LookupField(QStringLiteral("cq_doc_template"), QStringLiteral("FDescription"), QStringLiteral("where FItemID=?"), {id}),
             QStringLiteral("新说明"));
    // No file was chosen, so the new working file must come from the content in the store.
    QCOMPARE(readAll(PrintTemplateFile(QStringLiteral("退货单(改名)"))), content);
    QVERIFY(QFile::exists(PrintTemplateFile(oldName))); // the old working file stays

    // Renaming to its own name in another case is not a collision with itself.
    TfrmAddPrintModule dlg2;
    dlg2.l_IFNEW = false;
    dlg2.l_ItemID = id;
    dlg2.l_ModuleName = QStringLiteral("退货单(改名)");
    // The name stays as the dialog filled it in, so the save passes only if the record's own id is
    // left out of the name check.
    QVERIFY(runRecordDialog(dlg2, [](TfrmAddPrintModule &) {}).ok);
}

// A kind name the list lacks must not fall back to the first entry, as a missing kind name does in
// newRecordWithFile; otherwise the record would quietly be saved under a wrong kind.
void TestPrintTemplateStore::kindNotInListLeavesNoneSelected()
{
    TestEnv env;
    TfrmAddPrintModule dlg;
    dlg.l_IFNEW = true;
    dlg.l_GongnengName = QStringLiteral("没有这种单据");
    const RecordRun run = runRecordDialog(dlg, [](TfrmAddPrintModule &f) { f.edname->setText(QStringLiteral("x")); });
    QCOMPARE(run.kind, QString());
    QVERIFY(!run.ok);
    QCOMPARE(env.messages.last(), QStringLiteral("必须选择【模板所属功能】！"));
}

QTEST_MAIN(TestPrintTemplateStore)
#include "tst_printtemplatestore.moc"
