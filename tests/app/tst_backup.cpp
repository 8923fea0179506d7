// Backup, restore, skin choice and the exit sequence of the main window.
#include "MainFixture.h"
#include "ui/Shot.h"
#include "platform/ui/Skin.h"
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QAbstractButton>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include "bills/OpenStoredBill.h"
#include "core/NorixError.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionQuery.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace norix;

namespace {

const QString kLastBackup = QStringLiteral("上次保存数据库的日期");

// Dialogs answering with the given file; the proposed name and filter are kept.
struct ScriptedDialogs {
    explicit ScriptedDialogs(const QString &answer)
    {
        FileDialogHooks h;
        h.saveFile = [this, answer](const QString &, const QString &dir, const QString &filter) {
            proposed = dir;
            this->filter = filter;
            return answer;
        };
        h.openFile = h.saveFile;
        SetFileDialogHooks(h);
    }
    ~ScriptedDialogs() { SetFileDialogHooks({}); }
    QString proposed;
    QString filter;
};

QString lastBackupDate() { return QueryFirstValue("select fparameter from pisysparameter where fname=?", {kLastBackup}); }

// A marker the tests put into the database and look for after a restore.
void setMarker(const QString &value) { test::SetParameter("COMPANYNAME", value); }
QString marker() { return QueryFirstValue("select fparameter from pisysparameter where fname='COMPANYNAME'"); }

QString restoreQuestion(const QString &file)
{
    return QStringLiteral("恢复后，账套中的全部数据将换成备份文件中的数据，备份之后录入的单据和资料都会丢失。\n备份文件：") + file +
           QStringLiteral("\n确实要恢复吗？");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestBackup : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        LoginOK = false;
        SetFixedNow(QDateTime(QDate(2013, 5, 8), QTime(9, 30, 5)));
    }
    void cleanup() { SetFixedNow(QDateTime()); }

    // By hand: the proposed name, the copy, the recorded date and the log row; a second
    // backup to the same name is refused and leaves the first copy as it was.
    void manualBackup()
    {
        test::MainFixture fx;
        QVERIFY(fx.signedIn);
        const QString target = fx.env.folder() + "copy"; // the extension is added
        ScriptedDialogs dialogs(target);
        setMarker("备份时的公司");
        fx.main->nbackup->trigger();
        // Where the copy went and how large it is.
        QCOMPARE(fx.env.messages.texts(),
                 QStringList{QStringLiteral("数据已备份到：%1\n大小：%2 KB")
                                 .arg(QDir::toNativeSeparators(target + ".nxk"))
                                 .arg(double(QFileInfo(target + ".nxk").size()) / 1024, 0, 'f', 1)});
        fx.env.messages.clear();
        QCOMPARE(QFileInfo(dialogs.proposed).fileName(), QStringLiteral("澄犀电线管理系统2013-05-08.nxk"));
        QCOMPARE(dialogs.filter, QStringLiteral("备份 (*.nxk)"));
        QVERIFY(QFileInfo::exists(target + ".nxk"));
        QCOMPARE(lastBackupDate(), QStringLiteral("2013-05-08"));
        QCOMPARE(SysParas.BackUpDate, QStringLiteral("2013-05-08"));
        QCOMPARE(test::LogRows(), QStringList{"数据备份|进入功能|"});
        QVERIFY(Data().IsOpen());

        const QByteArray first = [&] { QFile f(target + ".nxk"); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        setMarker("之后的公司");
        fx.main->nbackup->trigger();
        QCOMPARE(fx.env.messages.all.size(), 1);
        QCOMPARE(fx.env.messages.last(), QStringLiteral("文件已存在，备份失败。"));
        QCOMPARE(fx.env.messages.all.last().icon, int(MsgError));
        QFile again(target + ".nxk");
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), first);
        QCOMPARE(test::LogRows().size(), 1);
    }

    // A failed copy is reported and records no date.
    void failedBackupRecordsNothing()
    {
        test::MainFixture fx;
        ScriptedDialogs dialogs(fx.env.folder() + "no/such/folder/copy.nxk");
        fx.main->nbackup->trigger();
        QVERIFY(fx.env.messages.last().startsWith(QStringLiteral("数据库备份失败：")));
        QCOMPARE(fx.env.messages.all.last().icon, int(MsgError));
        QCOMPARE(lastBackupDate(), QString());
        QVERIFY(test::LogRows().isEmpty());
    }

    void onlyAdministrators_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }
    void onlyAdministrators()
    {
        QFETCH(bool, restore);
        test::MainFixture fx("clerk", "pw", [] { test::AddClerk("clerk", {1, 2, 3}); });
        QVERIFY(fx.signedIn);
        ScriptedDialogs dialogs(fx.env.folder() + "copy.nxk");
        (restore ? fx.main->nrestore : fx.main->nbackup)->trigger();
        QCOMPARE(fx.env.messages.texts(), QStringList{kNoPermissionText});
        QVERIFY(dialogs.proposed.isNull()); // no dialog was shown
    }

    // A restore puts the backup in place and the program goes on with it.
    void restore()
    {
        test::MainFixture fx;
        const QString backup = fx.env.folder() + "saved.nxk";
        setMarker("备份时的公司");
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        setMarker("之后的公司");
        Data().Exec("delete from piOperation");

        ScriptedDialogs dialogs(backup);
        // asked first: No changes nothing
        fx.main->nrestore->trigger();
        QCOMPARE(fx.env.messages.texts(), QStringList{restoreQuestion(backup)});
        QVERIFY(fx.env.messages.all.last().question);
        QCOMPARE(marker(), QStringLiteral("之后的公司"));
        QVERIFY(test::LogRows().isEmpty());

        fx.env.messages.clear();
        fx.env.messages.answers = {true};
        fx.main->nrestore->trigger();
        QCOMPARE(fx.env.messages.texts(),
                 (QStringList{restoreQuestion(backup), QStringLiteral("数据已从备份文件恢复：") + backup +
                                                          QStringLiteral("\n系统参数在重新启动本程序后换成备份中的设置。")}));
        QCOMPARE(fx.env.messages.all.last().icon, int(MsgInfo));
        QVERIFY(Data().IsOpen());
        QCOMPARE(marker(), QStringLiteral("备份时的公司"));
        QCOMPARE(test::LogRows(), QStringList{"数据恢复|进入功能|"});
        QVERIFY(QFileInfo::exists(backup)); // the backup itself stays
        QCOMPARE(QDir(fx.env.folder() + "data").entryList(QDir::Files).filter(QRegularExpression("^norix\\.db$|restore")),
                 QStringList{"norix.db"});
    }

    // A backup whose file is whole but whose date cannot be recorded says just that.
    void backupDateNotRecorded()
    {
        test::MainFixture fx;
        Data().Exec("create trigger no_date before update on pisysparameter begin select raise(abort, 'refused'); end");
        const QString target = fx.env.folder() + "copy.nxk";
        ScriptedDialogs dialogs(target);
        fx.main->nbackup->trigger();
        QCOMPARE(fx.env.messages.all.size(), 1);
        QCOMPARE(fx.env.messages.all.last().icon, int(MsgWarning));
        QVERIFY2(fx.env.messages.last().startsWith(QStringLiteral("备份文件已完整保存：") + target +
                                                   QStringLiteral("\n但没有记录本次备份的日期：")),
                 qPrintable(fx.env.messages.last()));
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(test::LogRows(), QStringList{"数据备份|进入功能|"});
        QCOMPARE(SysParas.BackUpDate, QString());
    }

    // A file that is not a whole database of this system is refused; the current one stays.
    void restoreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text file") << "text";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("other database") << "other";
        QTest::newRow("cut backup") << "cut";
    }
    void restoreRefused()
    {
        QFETCH(QString, kind);
        test::MainFixture fx;
        const QString file = fx.env.folder() + "bad.nxk";
        if (kind == "text") {
            writeFile(file, "这不是数据库\n");
        } else if (kind == "empty") {
            writeFile(file, {});
        } else if (kind == "other") {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
                db.setDatabaseName(file);
                QVERIFY(db.open());
                QSqlQuery(db).exec("create table t (a int)");
                QSqlQuery(db).exec("insert into t values (1)");
                db.close();
            }
            QSqlDatabase::removeDatabase("other");
        } else {
            QString why;
            QVERIFY2(BackupDatabaseToFile(fx.env.folder() + "whole.nxk", &why), qPrintable(why));
            QFile whole(fx.env.folder() + "whole.nxk");
            QVERIFY(whole.open(QIODevice::ReadOnly));
            writeFile(file, whole.readAll().left(int(whole.size() / 2)));
        }
        setMarker("现在的公司");
        const QByteArray before = [&] { QFile f(fx.env.dbFile()); f.open(QIODevice::ReadOnly); return f.readAll(); }();

        ScriptedDialogs dialogs(file);
        fx.env.messages.answers = {true};
        fx.main->nrestore->trigger();
        QCOMPARE(fx.env.messages.all.size(), 2);
        QVERIFY2(fx.env.messages.last().startsWith(QStringLiteral("数据恢复失败：") + file + "\n"), qPrintable(fx.env.messages.last()));
        // the cause in Chinese; SQLite's text only in the program's log
        const QString cause = fx.env.messages.last().section('\n', 1);
        QVERIFY2(!cause.isEmpty() && !cause.contains(QRegularExpression("[A-Za-z]")), qPrintable(cause));
        QCOMPARE(fx.env.messages.all.last().icon, int(MsgError));
        QVERIFY(test::LogRows().isEmpty());
        QVERIFY(Data().IsOpen());
        QCOMPARE(marker(), QStringLiteral("现在的公司"));
        QFile db(fx.env.dbFile());
        QVERIFY(db.open(QIODevice::ReadOnly));
        QCOMPARE(db.readAll(), before);
        QCOMPARE(QDir(fx.env.folder() + "data").entryList(QDir::Files).filter(QRegularExpression("^norix\\.db$|restore")),
                 QStringList{"norix.db"});
        // the data module opens it again as it is
        Data().Close();
        QVERIFY(Data().Open(fx.env.dbFile()));
        QCOMPARE(marker(), QStringLiteral("现在的公司"));
    }

    // A restore from a name that does not exist changes nothing and says nothing.
    void restoreMissingFile()
    {
        test::MainFixture fx;
        ScriptedDialogs dialogs(fx.env.folder() + "missing.nxk");
        fx.main->nrestore->trigger();
        QVERIFY(fx.env.messages.all.isEmpty());
        QVERIFY(test::LogRows().isEmpty());
        QVERIFY(Data().IsOpen());
    }

    // After a restore the open bill windows show what the database holds: a bill stored in the
    // backup is read again (a note, a receipt), one the restore took away closes its window, and
    // a bill typed into asks first, naming the bill, and stays as typed when the clerk keeps it;
    // typing kept over a bill the restore took away is saved (F3) as a new bill.
    void restoreShowsTheStoredBills()
    {
        test::MainFixture fx;
        const auto addNote = [](int id, const QString &memo) {
            Data().Exec("insert into cqsalebill (FInterID, FEntryID, ftype, fbillno, FDate, fcs, fmemo, FBillStatus,"
                        " fxinghao, fguige, funit, fqty, fprice, famount)"
                        " values (?, 1, 1, ?, '2013-05-08', '华南五金', ?, '未审核', 'BV', '2.5', '米', 10, 2, 20)",
                        {id, QStringLiteral("XS-2013050800%1").arg(id), memo});
        };
        const auto addReceipt = [](int id, const QString &memo) {
            Data().Exec("insert into cqsaleshoukuan (FInterID, ftype, fbillno, fdate, fcs, famount, fmemo, FBillStatus)"
                        " values (?, 1, ?, '2013-05-08', '华南五金', 100, ?, '未审核')",
                        {id, QStringLiteral("SK-20130508000%1").arg(id), memo});
        };
        addNote(1, "备份时");
        addReceipt(1, "备份时收款");
        const QString backup = fx.env.folder() + "saved.nxk";
        QString why;
        QVERIFY2(BackupDatabaseToFile(backup, &why), qPrintable(why));
        Data().Exec("update cqsalebill set fmemo='之后改的' where FInterID=1");
        Data().Exec("update cqsaleshoukuan set fmemo='之后改的收款' where FInterID=1");
        addNote(2, "之后的单");
        addReceipt(2, "之后的收款");

        const auto open = [&fx](const QString &formClass, const QString &id) {
            QPointer<QWidget> form = OpenStoredBill(formClass, id, fx.main.get());
            fx.main->AddChildWindow(form);
            return form;
        };
        const auto memo = [](QWidget *form) { return form->findChild<QLineEdit *>("edmemo")->text(); };
        const auto typeMemo = [&fx](QWidget *form, const QString &keys) {
            fx.main->ActivateChildWindow(qobject_cast<QMdiSubWindow *>(form->parentWidget()));
            form->findChild<QAbstractButton *>("speditbill")->click();
            QLineEdit *box = form->findChild<QLineEdit *>("edmemo");
            box->setFocus();
            QTest::keyClick(box, Qt::Key_End);
            QTest::keyClicks(box, keys);
        };
        QPointer<QWidget> before = open("TfrmSaleBill", "1"), after = open("TfrmSaleBill", "2"),
                          typed = open("TfrmSaleBill", "2"), kept = open("TfrmSaleBill", "1"),
                          receipt = open("TfrmSaleShoukuan", "1"), receiptGone = open("TfrmSaleShoukuan", "2");
        QCOMPARE(memo(before), QStringLiteral("之后改的"));
        QCOMPARE(memo(receipt), QStringLiteral("之后改的收款"));
        typeMemo(kept, " cd");
        typeMemo(typed, " ab");
        QCOMPARE(memo(typed), QStringLiteral("之后的单 ab"));

        ScriptedDialogs dialogs(backup);
        fx.env.messages.answers = {true, false, false}; // restore; keep both typed bills
        fx.main->nrestore->trigger();
        QStringList asked = fx.env.messages.texts().mid(2);
        asked.sort();
        QCOMPARE(asked, (QStringList{"数据恢复后销售(送货)单 XS-20130508002 已不存在；是否放弃本单的录入？选“否”可另存为新单。",
                                     "销售(送货)单 XS-20130508001 尚未保存，是否放弃？"}));
        QTRY_VERIFY(!after && !receiptGone);
        QVERIFY(before && typed && kept && receipt);
        QCOMPARE(memo(before), QStringLiteral("备份时"));
        QCOMPARE(memo(receipt), QStringLiteral("备份时收款"));
        QCOMPARE(memo(kept), QStringLiteral("之后改的 cd"));
        QCOMPARE(memo(typed), QStringLiteral("之后的单 ab"));
        QCOMPARE(fx.main->ChildWindows().size(), 4);

        // The typing kept over the bill taken away: a new bill with a new number.
        fx.env.messages.clear();
        QTest::keyClick(typed->findChild<QLineEdit *>("edmemo"), Qt::Key_F3);
        QCOMPARE(fx.env.messages.texts(), QStringList{"销售(送货)单保存成功。"});
        QCOMPARE(QueryFirstValue("select count(distinct FInterID) from cqsalebill where fmemo='之后的单 ab'").toInt(), 1);
        QCOMPARE(QueryFirstValue("select fbillno from cqsalebill where fmemo='之后的单 ab'"),
                 typed->findChild<QLineEdit *>("edBillNo")->text());
        QCOMPARE(QueryFirstValue("select fmemo from cqsalebill where FInterID=1"), QStringLiteral("备份时"));

        // A bill the restore took away (a report's detail lines or a list read before may still
        // name it) is said to be gone, and no empty form opens.
        QString said;
        try {
            open("TfrmSaleShoukuan", "2");
        } catch (const NorixError &e) {
            said = e.message();
        }
        QCOMPARE(said, QStringLiteral("本单已被删除，不能打开！"));
        QCOMPARE(fx.main->ChildWindows().size(), 4);
        QVERIFY(open("TfrmSaleBill", "1"));
    }

    // The exit question; No keeps the program running and makes no backup, Yes closes it
    // with the automatic backup named after the moment.
    void exitSequence()
    {
        test::MainFixture fx;
        const QString folder = fx.env.folder() + "auto";
        QVERIFY(QDir().mkpath(folder));
        SysParas.AUTOBACKUP = " " + folder + " ";
        fx.env.messages.answers = {false};
        QVERIFY(!fx.main->close());
        QVERIFY(fx.main->isVisible());
        QCOMPARE(fx.env.messages.all.size(), 1);
        QCOMPARE(fx.env.messages.last(), QStringLiteral("确实要退出【") + SysParas.SimpName + QStringLiteral("】吗？"));
        QVERIFY(fx.env.messages.all.last().question);
        QVERIFY(QDir(folder).isEmpty());

        fx.env.messages.answers = {true};
        QVERIFY(fx.main->close());
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"20130508093005.nxk"});
        QCOMPARE(lastBackupDate(), QStringLiteral("2013-05-08"));
    }

    // No folder, or one that was deleted: no copy and no message.
    void automaticBackupWithoutFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("empty") << "  ";
        QTest::newRow("deleted") << "gone";
    }
    void automaticBackupWithoutFolder()
    {
        QFETCH(QString, folder);
        test::MainFixture fx;
        SysParas.AUTOBACKUP = folder.trimmed().isEmpty() ? folder : fx.env.folder() + folder;
        fx.main->FormClose();
        QVERIFY(fx.env.messages.all.isEmpty());
        QCOMPARE(lastBackupDate(), QString());
    }

    // The skin is recorded for the next start when its file is found.
    void skinChoice_data()
    {
        QTest::addColumn<QString>("place"); // where skin07.skn is: "skin/" or "" (program folder)
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("under skin/") << "skin/" << 6 << "skin07.skn";
        QTest::newRow("beside the program, 07") << "" << 6 << "skin07.skn";
        QTest::newRow("beside the program, 01 not looked for there") << "" << 0 << "";
        QTest::newRow("missing") << "skin/" << 1 << "";
    }
    void skinChoice()
    {
        QFETCH(QString, place);
        QFETCH(int, index);
        QFETCH(QString, recorded);
        test::MainFixture fx;
        QDir().mkpath(SysParas.ExePath + "skin");
        for (const QString &name : QDir(SysParas.ExePath + "skin").entryList(QDir::Files))
            QFile::remove(SysParas.ExePath + "skin/" + name);
        writeFile(SysParas.ExePath + place + "skin07.skn", "QWidget { color: black; }");
        writeFile(SysParas.ExePath + place + "skin01.skn", "QWidget { color: black; }");
        fx.main->skinClick(index);
        QCOMPARE(ReadIniValue(SettingsFile(), "DATA", "SKINNAME", ""), recorded);
        QCOMPARE(fx.env.messages.texts(),
                 recorded.isEmpty() ? QStringList{} : QStringList{QStringLiteral("重启本程序或者下次开启本程序后生效！ ")});
    }

    // The nine skins shipped with the program: each is read by Qt without a complaint and
    // each looks different. With NORIX_SHOTS set, the main window is pictured in each.
    void shippedSkins()
    {
        const QString folder = qEnvironmentVariable("NORIX_SOURCE_DIR") + "/skin/";
        test::MainFixture fx;
        fx.main->resize(1000, 640);
        static QStringList complaints;
        complaints.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            if (m.contains("stylesheet", Qt::CaseInsensitive)) // Qt's complaint about a sheet it cannot read
                complaints << m;
        });
        // a form with the common controls, to see them in each skin
        QDialog form;
        auto *grid = new QGridLayout(&form);
        auto *edit = new QLineEdit("宏达电线");
        auto *combo = new QComboBox;
        combo->addItem("BV 2.5mm²");
        auto *table = new QTableWidget(3, 3);
        table->setHorizontalHeaderLabels({"产品", "数量", "金额"});
        table->setItem(0, 0, new QTableWidgetItem("BVR 4mm²"));
        table->selectRow(1);
        auto *tabs = new QTabWidget;
        tabs->addTab(new QWidget, "基本资料");
        tabs->addTab(new QWidget, "其他");
        grid->addWidget(new QLabel("客户:"), 0, 0);
        grid->addWidget(edit, 0, 1);
        grid->addWidget(combo, 0, 2);
        grid->addWidget(tabs, 1, 0, 1, 3);
        grid->addWidget(table, 2, 0, 1, 3);
        grid->addWidget(new QPushButton("保存"), 3, 1);
        grid->addWidget(new QPushButton("关闭"), 3, 2);
        form.resize(420, 320);
        form.show();
        QSet<QByteArray> sheets;
        for (int i = 1; i <= 9; ++i) {
            const QString name = QStringLiteral("skin%1.skn").arg(i, 2, 10, QLatin1Char('0'));
            QFile f(folder + name);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
            sheets.insert(f.readAll());
            QVERIFY(LoadSkinFile(folder + name));
            SetSkinActive(true);
            QApplication::processEvents();
            test::SaveShot(fx.main.get(), "skin-" + name.left(6));
            test::SaveShot(&form, "skin-form-" + name.left(6));
        }
        SetSkinActive(false);
        qInstallMessageHandler(previous);
        QVERIFY2(complaints.isEmpty(), qPrintable(complaints.join('\n')));
        QCOMPARE(sheets.size(), 9);
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
