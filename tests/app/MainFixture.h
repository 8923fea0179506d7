#pragma once
// A signed-in main window on a fresh program folder and database.
#include "TestEnv.h"
#include "app/UNILOGIN.h"
#include "app/uniMain.h"
#include "core/Password.h"
#include "core/uniFunction.h"
#include "platform/ui/ModalRun.h"
#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace norix::test {

// Sets the value of a shipped system parameter.
inline void SetParameter(const QString &name, const QString &value)
{
    if (QueryFirstValue("select count(*) from pisysparameter where fname=?", {name}).toInt() != 1)
        throw std::runtime_error(("no parameter row " + name).toStdString());
    Data().Exec("update pisysparameter set fparameter=? where fname=?", {value, name});
}

// Adds a user who is not an administrator, with the given grants; returns its id.
inline QString AddClerk(const QString &name, const QList<int> &grants)
{
    Data().Exec("insert into cq_user (FUserName, FPassword, FValid, FIfAdmin) values (?, ?, 1, 0)", {name, MakePasswordHash("pw")});
    const QString id = LookupField("cq_user", "FUserID", "where FUserName=?", {name});
    for (int g : grants)
        Data().Exec("insert into cq_UserPermission (FUserID, FPermissionID) values (?, ?)", {id.toInt(), g});
    return id;
}

// Runs the main window's first show with the login dialog answered by the given user.
inline bool SignIn(TfrmMain &w, const QString &user, const QString &password)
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

inline void UseCjkFont()
{
    for (const char *name : {"Noto Sans CJK SC", "Noto Sans SC"})
        if (QFontDatabase::families().contains(QString::fromLatin1(name))) {
            QFont f(QString::fromLatin1(name));
            f.setPointSize(10);
            QApplication::setFont(f);
            return;
        }
}

// Log rows written since the fixture was made, as "module|function|memo".
inline QStringList LogRows()
{
    QStringList rows;
    QSqlQuery q = Data().Exec("select FModule, FFunction, FMemo from piOperation order by FItemID");
    while (q.next())
        rows << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
    return rows;
}

struct MainFixture {
    // setup runs on the database before the sign-in (parameters, users, grants).
    explicit MainFixture(const QString &user = "admin", const QString &password = "",
                         const std::function<void()> &setup = {})
    {
        if (setup)
            setup();
        Data().Exec("delete from piOperation");
        main = std::make_unique<TfrmMain>();
        signedIn = SignIn(*main, user, password);
        main->show();
        QApplication::processEvents();
    }
    ~MainFixture()
    {
        main.reset();
        QApplication::processEvents();
    }
    TestEnv env;
    std::unique_ptr<TfrmMain> main;
    bool signedIn = false;
};

} // namespace norix::test
