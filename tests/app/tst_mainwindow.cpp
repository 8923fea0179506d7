#include "../core/FixtureTables.h"
#include "TestEnv.h"
#include "app/UNILOGIN.h"
#include "app/uniFunctionTable.h"
#include "app/uniImage.h"
#include "app/uniMain.h"
#include "core/uniFunction.h"
#include "platform/ui/ModalRun.h"
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

using namespace norix;

namespace {

// Signs in through the login dialog of the main window's first show.
bool signIn(TfrmMain &w, const QString &user, const QString &password)
{
    SetModalRunner([&](QDialog *d) -> int {
        if (auto *login = qobject_cast<TFRMLOGIN *>(d)) {
            login->edUser->setText(user);
            login->edPassword->setText(password);
            login->btnLogin->click();
            return login->result();
        }
        return QDialog::Rejected;
    });
    w.FormShow();
    SetModalRunner({});
    return LoginOK;
}

void prepareDatabase()
{
    test::EnsureFixtureTables();
    for (auto [name, value] : {std::pair{"SHOWFUNCTION", "1"}, {"显示主界面图片", "1"}, {"显示主界面LOGO", "1"},
                               {"显示主界面日程公告栏", "1"}})
        if (LookupField("pisysparameter", "fname", "where fname=?", {QString::fromUtf8(name)}).isEmpty())
            test::SetParameter(QString::fromUtf8(name), QString::fromUtf8(value));
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        for (const char *name : {"Noto Sans CJK SC", "Noto Sans SC"})
            if (QFontDatabase::families().contains(QString::fromLatin1(name))) {
                QFont f(QString::fromLatin1(name));
                f.setPointSize(10);
                QApplication::setFont(f);
                break;
            }
    }

    void init() { LoginOK = false; }

    void screenshots()
    {
        const QString dir = qEnvironmentVariable("NORIX_SHOT_DIR");
        if (dir.isEmpty())
            QSKIP("set NORIX_SHOT_DIR to save pictures of the five pages");
        test::TestEnv env;
        prepareDatabase();
        TfrmMain w;
        w.show();
        QVERIFY(signIn(w, "admin", ""));
        QDir().mkpath(dir);
        for (int i = 0; i < 5; ++i) {
            w.agb[i]->click();
            QApplication::processEvents();
            QVERIFY(w.grab().save(dir + QStringLiteral("/page%1.png").arg(i + 1)));
        }
        QVERIFY(w.FunctionButton("x1"));
        w.FunctionButton("x1")->click();
        QApplication::processEvents();
        QVERIFY(w.grab().save(dir + QStringLiteral("/child.png")));
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
