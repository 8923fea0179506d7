// The tip of the minute in the main window's status bar.
#include "MainFixture.h"
#include <QLabel>
#include <QStatusBar>
#include <QtTest>

using namespace norix;

class TestTips : public QObject {
    Q_OBJECT

private slots:
    void init() { LoginOK = false; }

    // With the status bar shown, a tick puts a tip (trimmed) or nothing into panel 2; with
    // it hidden, a tick leaves the panel alone.
    void tipOfTheMinute()
    {
        test::MainFixture fx;
        QVERIFY(fx.signedIn);
        TfrmMain &w = *fx.main;
        Data().Exec("delete from cqfriendhint");
        Data().Exec("insert into cqfriendhint (finterid, fhint) values (1, '  按F3保存  ')");

        w.SB->hide();
        w.SBPanel[2]->setText("before");
        for (int i = 0; i < 30; ++i)
            w.TimerHintTimer();
        QCOMPARE(w.SBPanel[2]->text(), QStringLiteral("before"));

        w.SB->show();
        bool seen = false;
        for (int i = 0; i < 60 && !seen; ++i) {
            w.TimerHintTimer();
            const QString t = w.SBPanel[2]->text();
            QVERIFY2(t.isEmpty() || t == QStringLiteral("按F3保存"), qPrintable(t));
            seen = !t.isEmpty();
        }
        QVERIFY(seen);
        QVERIFY(fx.env.messages.all.isEmpty());
    }
};

QTEST_MAIN(TestTips)
#include "tst_tips.moc"
