// The progress dialog of long work: shown only when the work lasts, what it says and how far,
// one long work at a time, a stop only where the work allows it.
#include "TestEnv.h"
#include "ui/Shot.h"
#include "platform/WorkProgress.h"
#include "platform/ui/WorkProgressDialog.h"
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QWidget>
#include <QtTest>

using namespace norix;

namespace {
// The work's clock is the test's: it moves only when the test moves it.
qint64 now = 0;
void pastTheMoment() { now += TWorkProgressDialog::kShowAfterMs; }
} // namespace

class TestWorkProgressDialog : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { SetWorkClock([] { return now; }); }
    void cleanupTestCase() { SetWorkClock({}); }

    void showsWhenTheWorkLasts()
    {
        test::TestEnv env(false);
        QWidget window;
        window.show();
        TWorkProgressDialog progress(&window, QStringLiteral("数据备份"), true);
        QVERIFY(progress.Started());
        QCOMPARE(ShownWorkProgress(), &progress);
        WorkStep(QStringLiteral("正在备份数据……"), 10, 40);
        QVERIFY(WorkGoesOn());
        now += TWorkProgressDialog::kShowAfterMs - 1;
        QVERIFY(WorkGoesOn());
        QVERIFY(!progress.Dialog()); // a short work shows nothing
        now += 1;
        QVERIFY(WorkGoesOn());
        QProgressDialog *d = progress.Dialog();
        QVERIFY(d && d->isVisible());
        QCOMPARE(d->windowTitle(), QStringLiteral("数据备份"));
        QCOMPARE(d->findChild<QLabel *>()->text(), QStringLiteral("正在备份数据……"));
        QProgressBar *bar = d->findChild<QProgressBar *>();
        QCOMPARE(bar->value() * 4, bar->maximum());
        WorkStep(QStringLiteral("正在检查备份文件……"), 40, 40);
        QVERIFY(WorkGoesOn());
        QCOMPARE(bar->value(), bar->maximum());
        test::SaveShot(d, "workprogress");

        // Another long work does not start meanwhile.
        {
            TWorkProgressDialog second(&window, QStringLiteral("数据恢复"), true);
            QVERIFY(!second.Started());
            QCOMPARE(env.messages.last(), QStringLiteral("正在进行：数据备份，请等它完成后再试。"));
        }
        QCOMPARE(ShownWorkProgress(), &progress);

        // 取消 stops the work at its next turn; until the work has ended the dialog stays,
        // saying so, whatever the work reports meanwhile, and takes no second 取消.
        QPushButton *cancel = d->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        cancel->click();
        QVERIFY(d->isVisible());
        QCOMPARE(d->findChild<QLabel *>()->text(), QStringLiteral("正在取消……"));
        QVERIFY(!cancel->isEnabled());
        QVERIFY(!WorkGoesOn());
        QVERIFY(progress.Stopped());
        WorkStep(QStringLiteral("正在检查备份文件……"), 40, 40);
        QVERIFY(!WorkGoesOn());
        QVERIFY(d->isVisible());
        QCOMPARE(d->findChild<QLabel *>()->text(), QStringLiteral("正在取消……"));
        QVERIFY(!d->findChild<QPushButton *>() || !d->findChild<QPushButton *>()->isEnabled());
    }

    // A step that cannot be stopped (a commit) takes 取消 away while it runs: neither Esc nor
    // closing stops it meanwhile, and 取消 is back after it.
    void stepThatCannotStop()
    {
        test::TestEnv env(false);
        TWorkProgressDialog progress(nullptr, QStringLiteral("清空 : 操作日志"), true);
        pastTheMoment();
        QVERIFY(WorkGoesOn());
        QProgressDialog *d = progress.Dialog();
        QVERIFY(d && d->findChild<QPushButton *>());
        WorkStoppable(false);
        QVERIFY(WorkGoesOn());
        QVERIFY(!d->findChild<QPushButton *>());
        test::SaveShot(d, "workprogress-nostop");
        QTest::keyClick(d, Qt::Key_Escape);
        d->close();
        QVERIFY(WorkGoesOn());
        QVERIFY(!progress.Stopped());
        WorkStoppable(true);
        QVERIFY(WorkGoesOn());
        test::SaveShot(d, "workprogress-stop");
        QPushButton *cancel = d->findChild<QPushButton *>();
        QVERIFY(cancel && cancel->isVisible());
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        cancel->click();
        QVERIFY(!WorkGoesOn());
        QVERIFY(progress.Stopped());
    }

    // Work that cannot be stopped has no 取消, and neither Esc nor closing stops it; its
    // end takes the dialog away and the next work may start.
    void workThatCannotStop()
    {
        test::TestEnv env(false);
        {
            TWorkProgressDialog progress(nullptr, QStringLiteral("数据库升级"), false);
            pastTheMoment();
            QVERIFY(WorkGoesOn());
            QProgressDialog *d = progress.Dialog();
            QVERIFY(d);
            QVERIFY(!d->findChild<QPushButton *>());
            QTest::keyClick(d, Qt::Key_Escape);
            d->close();
            QVERIFY(WorkGoesOn());
            QVERIFY(d->isVisible());
            QVERIFY(!progress.Stopped());
        }
        QCOMPARE(ShownWorkProgress(), nullptr);
        TWorkProgressDialog next(nullptr, QStringLiteral("数据备份"), true);
        QVERIFY(next.Started());
    }
};

QTEST_MAIN(TestWorkProgressDialog)
#include "tst_workprogressdialog.moc"
