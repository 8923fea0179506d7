#include "app/AppEntry.h"
#include "app/MultInst.h"
#include "app/UNILOGIN.h"
#include "app/uniMain.h"
#include "core/uniData.h"
#include "core/uniLoginCheck.h"
#include "core/uniType.h"
#include "schema/DatabaseComposer.h"
#include "platform/ui/CloseWhenShown.h"
#include "platform/ui/FloatingWindows.h"
#include "platform/ui/QtChinese.h"
#include "platform/ui/WidgetSeams.h"
#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace norix {

namespace {
const char kUsage[] =
    "usage: norix                            start the program (its login first)\n"
    "       norix --create-database PATH     make a new database file at PATH\n"
    "       norix --set-password PATH USER   set the password of an administrator whose\n"
    "                                        password is of the older kind (the new\n"
    "                                        password on standard input)\n"
    "       norix --help                     show this text\n"
    "Qt's own options (-platform, -style ...) are taken as well.\n";

// Qt's own options, which the application object takes out of the arguments: those given a
// value in the next argument, and those without one. Qt takes "--x" as "-x", and the value
// after "=" only for a few ("-style=fusion"); any other "-x=value" it leaves alone.
constexpr const char *kQtValueOptions[] = {"style",    "stylesheet", "platform",   "platformpluginpath", "platformtheme",
                                           "plugin",   "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                           "display",  "geometry",   "name",       "title",              "qmljsdebugger",
                                           "dialogs",  "fontengine"};
constexpr const char *kQtEqualsOptions[] = {"style", "stylesheet", "qmljsdebugger"};
constexpr const char *kQtFlagOptions[] = {"widgetcount", "reverse", "nograb", "dograb", "sync", "testability"};

// The first argument that is neither Qt's option (with its value) nor the program's own, or
// null when there is none.
const char *unknownOption(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.size() < 2 || arg[0] != '-')
            return argv[i];
        arg.erase(0, arg.compare(0, 2, "--") == 0 ? 2 : 1);
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        bool known = false;
        if (eq != std::string::npos) { // "-x=value"
            for (const char *o : kQtEqualsOptions)
                known = known || name == o;
            if (!known)
                return argv[i];
            continue;
        }
        for (const char *o : kQtValueOptions)
            if (name == o) {
                known = true;
                if (i + 1 >= argc)
                    return argv[i];
                ++i; // its value
            }
        for (const char *o : kQtFlagOptions)
            known = known || name == o;
        if (!known)
            return argv[i];
    }
    return nullptr;
}

int createDatabaseCommand(int argc, char **argv, int at)
{
    QCoreApplication app(argc, argv);
    if (at + 1 >= argc) {
        std::fprintf(stderr, "usage: norix --create-database PATH\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[at + 1]);
    QString err;
    if (!CreateDatabase(path, &err)) {
        std::fprintf(stderr, "norix: cannot create the database %s: %s\n", qPrintable(path), qPrintable(err));
        return 1;
    }
    std::printf("norix: database created: %s\n", qPrintable(path));
    return 0;
}

// norix --set-password PATH USER: the new password of an administrator whose password is a
// digest of the older kind, read as one line from standard input (not shown on a terminal).
int setPasswordCommand(int argc, char **argv, int at)
{
    QCoreApplication app(argc, argv);
    if (at + 2 >= argc) {
        std::fprintf(stderr, "usage: norix --set-password PATH USER  (the new password on standard input)\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[at + 1]);
    const QString user = QString::fromLocal8Bit(argv[at + 2]);
    QString err;
    if (!ConnectProgramDatabase(path, &err)) {
        std::fprintf(stderr, "norix: %s: %s\n", qPrintable(path), qPrintable(err));
        return 1;
    }
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved {};
    if (terminal) {
        std::fprintf(stderr, "新密码: ");
        std::fflush(stderr);
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!read) {
        std::fprintf(stderr, "norix: 没有读到新密码，密码没有修改。\n");
        Data().Close();
        return 1;
    }
    try {
        err = SetOlderAdministratorPassword(user, QString::fromLocal8Bit(line.c_str()));
    } catch (const std::exception &e) {
        err = ErrorText(e);
    }
    Data().Close();
    if (!err.isEmpty()) {
        std::fprintf(stderr, "norix: %s\n", qPrintable(err));
        return 1;
    }
    std::printf("norix: 用户【%s】的密码已设置。\n", qPrintable(user.trimmed()));
    return 0;
}

void chooseFont(QApplication &app)
{
    // The interface is Chinese: prefer an installed CJK sans font.
    const QStringList families = QFontDatabase::families();
    for (const char *name : {"Noto Sans CJK SC", "Noto Sans SC", "WenQuanYi Micro Hei", "Source Han Sans SC"}) {
        if (families.contains(QString::fromLatin1(name))) {
            QFont f(QString::fromLatin1(name));
            f.setPointSize(10);
            app.setFont(f);
            return;
        }
    }
}
} // namespace

bool InstallQtTranslations()
{
    // Dates, month names and file kinds in Qt's widgets follow the default locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto *qt = new QTranslator(QCoreApplication::instance());
    if (!qt->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    // Installed last, so asked first: it answers only what Qt's translation lacks.
    QCoreApplication::installTranslator(new TQtChineseSupplement(QCoreApplication::instance()));
    return true;
}

int RunProgram(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--create-database") == 0)
            return createDatabaseCommand(argc, argv, i);
        else if (std::strcmp(argv[i], "--set-password") == 0)
            return setPasswordCommand(argc, argv, i);
        else if (std::strcmp(argv[i], "--help") == 0)
            return std::fputs(kUsage, stdout), 0;

    // An option the program does not take is said before the application object is made:
    // without a display Qt would end the process there first.
    if (const char *unknown = unknownOption(argc, argv)) {
        std::fprintf(stderr, "norix: unknown option: %s\n%s", unknown, kUsage);
        return 2;
    }
    UseChineseSystemDates(); // before the application reads the system's locale
    QApplication app(argc, argv);
    // Qt took its own options (-platform, -style ...) out of the arguments: anything left is
    // nothing the program takes.
    if (argc > 1) {
        std::fprintf(stderr, "norix: unknown option: %s\n%s", argv[1], kUsage);
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("norix"));
    TCloseWhenShown::InstallIfAsked();

    // A second copy hands over to the running one and ends.
    const QString serverName = TMultInst::ServerName();
    TMultInst guard;
    switch (guard.ListenOrAsk(serverName)) {
    case TMultInst::NoRunningCopy:
        break;
    case TMultInst::Answered:
        std::fputs("norix 已在运行：已把正在运行的窗口调到前面。\n"
                   "norix is already running: its window was brought forward.\n",
                   stderr);
        return 0;
    case TMultInst::NoAnswer:
        std::fputs("norix 已在运行，但没有应答；请在桌面上切换到它的窗口。\n"
                   "norix is already running but did not answer; switch to its window on the desktop.\n",
                   stderr);
        return 0;
    }

    chooseFont(app);
    InstallQtTranslations();
    InstallWidgetSeams();
    InstallWindowTurns();
    Data();
    // The login runs first, before the main window is built; the main window appears only
    // after a user signed in.
    QPointer<TfrmMain> mainWindow;
    QObject::connect(&guard, &TMultInst::raiseRequested, &app, [&mainWindow]() {
        QWidget *w = QApplication::activeModalWidget();
        BringWindowForward(w ? w : mainWindow.data());
    });
    // Ended at the login: status 0 after 退出, 1 when the database could not serve.
    TFRMLOGIN *login = nullptr;
    if (!RunLogin(nullptr, &login)) {
        const bool failed = login && login->ConnectionFailed();
        delete login;
        Data().Close();
        ProgramEndCleanUp();
        return failed ? 1 : 0;
    }
    TfrmMain window;
    mainWindow = &window;
    window.TakeLogin(login);
    window.show();
    // A start that did not run to its end (said) shows no window and ends with status 1.
    if (!window.StartedUp()) {
        Data().Close();
        return 1;
    }
    const int rc = app.exec();
    Data().Close();
    return rc;
}

} // namespace norix
