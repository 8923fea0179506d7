/*
 * Shows the sign-in dialog and decides whether the program may go on. RunLogin builds the dialog,
 * has FormShow fill the shared SysParas and restore the last user and skin, and then runs it
 * modally. A click on the login button connects the database, checks the user, completes SysParas
 * and sets LoginOK, which is what RunLogin returns; the dialog's own result code is not read. When
 * no one signs in, two flags in the dialog tell why it ended, so the object has to outlive its
 * modal run.
 */
#include "app/UNILOGIN.h"
#include "admin/uniModPWD.h"
#include "core/uniFunction.h"
#include "core/uniLoginCheck.h"
#include "platform/Messages.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/ModalRun.h"
#include "platform/ui/Skin.h"
#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace norix {

namespace {

// The banner's diagonal gradient, painted here rather than by a style-sheet rule: Qt fills a
// gradient of 64 rows or more on worker threads it starts for it, and starting them cost the
// login window milliseconds on a busy machine. Painted in bands of fewer rows, with the brush
// the style sheet would use (its stops across the whole banner), it is the same picture.
class TBanner : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QLinearGradient g(0, 0, 1, 1);
        g.setColorAt(0, QColor(0x2f, 0x5f, 0x98));
        g.setColorAt(1, QColor(0x4f, 0x8e, 0xd0));
        QBrush brush(g);
        const QRect all = rect();
        // The gradient is defined from (0,0) to (1,1) and stretched here over the whole banner, so
        // the bands join without a seam. A banner 96 rows high is painted as rows 0 to 47 and 48
        // to 95; with a height that is no multiple of 48, the last band is cut to the rows left.
        brush.setTransform(QTransform(all.width(), 0, 0, all.height(), all.x(), all.y()));
        QPainter p(this);
        constexpr int kBand = 48;
        for (int y = all.top(); y <= all.bottom(); y += kBand)
            p.fillRect(QRect(all.left(), y, all.width(), qMin(kBand, all.bottom() + 1 - y)), brush);
        // QLabel paints with a painter of its own, and a widget takes only one active painter at a
        // time, so this one must end first.
        p.end();
        QLabel::paintEvent(e);
    }
};

} // namespace

TFRMLOGIN::TFRMLOGIN(QWidget *parent) : QDialog(parent)
{
    // The style sheet below selects by object name: renaming this dialog, Label3, Label2 or lver
    // without changing the sheet loses their look. The "#" rules are more specific than the plain
    // QLabel rule, so the title keeps its 20px against the general 13px.
    setObjectName(QStringLiteral("FRMLOGIN"));
    setWindowTitle(QStringLiteral("登录系统"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setProperty("HelpKeyword", kHelpKeyword);
    setFixedSize(440, 290);
    setStyleSheet(QStringLiteral(
        "#FRMLOGIN { background: #f4f7fb; border: 1px solid #3b6ea8; }"
        "#Label3 { color: white; font-size: 20px; font-weight: bold; }"
        "#Label2 { color: #e6eef8; font-size: 13px; }"
        "#lver { color: #5a6a7d; font-size: 11px; }"
        "QLineEdit { padding: 3px; font-size: 13px; lineedit-password-character: 35; }"
        "QLabel { font-size: 13px; }"
        "QPushButton { min-width: 86px; min-height: 26px; font-size: 13px; }"));

    ilogin = new TBanner(this); // its gradient: TBanner
    ilogin->setObjectName(QStringLiteral("ilogin"));
    ilogin->setFixedHeight(96);
    Label3 = new QLabel(QStringLiteral("澄犀电线行业管理系统"), ilogin);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label2 = new QLabel(QStringLiteral("销售/采购/仓库/财务一体化管理"), ilogin);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto *banner = new QVBoxLayout(ilogin);
    banner->setContentsMargins(24, 16, 24, 12);
    banner->addWidget(Label3);
    banner->addWidget(Label2);

    Label7 = new QLabel(QStringLiteral("用户名称:"), this);
    Label5 = new QLabel(QStringLiteral("登录密码:"), this);
    edUser = new QLineEdit(this);
    edUser->setObjectName(QStringLiteral("edUser"));
    edPassword = new QLineEdit(this);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    btnLogin = new QPushButton(QStringLiteral("登录(&L)"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnclose = new QPushButton(QStringLiteral("退出(&E)"), this);
    btnclose->setObjectName(QStringLiteral("btnclose"));
    // A push button in a QDialog is an auto-default one unless told otherwise, and Enter would
    // then press it. Enter in the user box must only move the focus, so both buttons opt out and
    // the line edits handle the key themselves.
    btnLogin->setAutoDefault(false);
    btnclose->setAutoDefault(false);
    lver = new QLabel(this);
    lver->setObjectName(QStringLiteral("lver"));

    auto *grid = new QGridLayout;
    grid->setContentsMargins(60, 18, 60, 6);
    grid->setVerticalSpacing(10);
    grid->addWidget(Label7, 0, 0);
    grid->addWidget(edUser, 0, 1);
    grid->addWidget(Label5, 1, 0);
    grid->addWidget(edPassword, 1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addSpacing(16);
    buttons->addWidget(btnclose);
    buttons->addStretch();

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(1, 1, 1, 8);
    root->addWidget(ilogin);
    root->addLayout(grid);
    root->addLayout(buttons);
    root->addStretch();
    auto *verRow = new QHBoxLayout;
    verRow->setContentsMargins(10, 0, 10, 0);
    verRow->addStretch();
    verRow->addWidget(lver);
    root->addLayout(verRow);

    connect(btnLogin, &QPushButton::clicked, this, &TFRMLOGIN::btnLoginClick);
    connect(btnclose, &QPushButton::clicked, this, &TFRMLOGIN::btncloseClick);
    // Enter in the user box moves to the password; Enter in the password logs in.
    connect(edUser, &QLineEdit::returnPressed, this, [this]() { edPassword->setFocus(); });
    // Goes through the button's click, so Enter and the mouse take the same path into
    // btnLoginClick.
    connect(edPassword, &QLineEdit::returnPressed, this, [this]() { btnLogin->click(); });
}

void TFRMLOGIN::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centres on the primary screen's free area, whatever the parent. With a free area of 1920 by
    // 1080 at the origin, the centre (959,539) less the dialog's (219,144) puts the corner at
    // (740,395).
    if (auto *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFRMLOGIN::keyPressEvent(QKeyEvent *e)
{
    // No close by Escape: the dialog ends only by a login or by 退出.
    if (e->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(e);
}

// Not a Qt event handler: RunLogin calls it once, before the modal run, so that SysParas and the
// boxes are filled when the user first sees them.
void TFRMLOGIN::FormShow()
{
    SysParas.ExePath = ProgramFolder();
    SysParas.SoftName = QStringLiteral("澄犀科技 - 电线行业管理系统");
    SysParas.SimpName = QStringLiteral("澄犀电线行业管理系统");
    SysParas.EngName = QStringLiteral("OSKEN WIRE MANAGEMENT");
    SysParas.Version = QStringLiteral("NORIX 2013 电线管理系统");
    SysParas.Sys32Path = GetSystemDir();
    const QString ini = SettingsFile();
    // The same key that btnLoginClick writes after a successful sign-in.
    SysParas.UserName = ReadIniValue(ini, QStringLiteral("DATA"), QStringLiteral("USERNAME"), QStringLiteral("澄犀科技"));
    SysParas.UPDATEDATE = ReadIniValue(ini, QStringLiteral("UPDATE"), QStringLiteral("DATE"), QStringLiteral("05/08/2013"));

    // Shipped skins arrive as .rar files and take the place of the .skn files.
    for (const char *name : {"skin07", "skin08", "skin09"}) {
        const QString base = ProgramFolder() + QString::fromLatin1(name);
        if (QFile::exists(base + QStringLiteral(".rar"))) {
            // QFile::rename does not overwrite, so the old .skn has to go first. A failure at
            // either step ends the loop; a .rar still in place is tried again at the next start.
            if (QFile::exists(base + QStringLiteral(".skn")) && !QFile::remove(base + QStringLiteral(".skn")))
                break;
            if (!QFile::rename(base + QStringLiteral(".rar"), base + QStringLiteral(".skn")))
                break;
        }
    }

    if (ReadIniValue(ini, QStringLiteral("DATA"), QStringLiteral("USESKIN"), QStringLiteral("0")) == QLatin1String("1")) {
        const QString skin = ReadIniValue(ini, QStringLiteral("DATA"), QStringLiteral("SKINNAME"), QString());
        if (!skin.trimmed().isEmpty()) {
            // The skin is off while its file is loaded and on again afterwards. The skin/ folder
            // is searched before the program folder.
            SetSkinActive(false);
            if (QFile::exists(ProgramFolder() + QStringLiteral("skin/") + skin))
                LoadSkinFile(ProgramFolder() + QStringLiteral("skin/") + skin);
            else if (QFile::exists(ProgramFolder() + skin))
                LoadSkinFile(ProgramFolder() + skin);
            SetSkinActive(true);
        }
    }

    edUser->setText(SysParas.UserName);
    lver->setText(SysParas.Version);
    if (!SysParas.UserName.isEmpty())
        edPassword->setFocus();
}

// Has three outcomes: a database failure ends the dialog, a wrong name or password leaves it open
// for another try, and a match accepts it.
void TFRMLOGIN::btnLoginClick()
{
    const QString dbFile = ProgramFolder() + QStringLiteral("data/norix.db");
    // The connection fails with the cause on the line below the written text.
    const auto connectFailed = [&](const QString &cause) {
        LoginOK = false;
        MessageWarning(QStringLiteral("连接账套失败！ \n") + dbFile + QStringLiteral("：") + cause);
        // Both flags are set before reject() ends the modal run, because RunProgram reads
        // ConnectionFailed() afterwards to choose exit status 1.
        terminateRequested = true;
        connectionFailed = true;
        reject();
    };
    QString err;
    if (!ConnectProgramDatabase(dbFile, &err)) {
        connectFailed(err);
        return;
    }
    std::optional<LoginUser> user;
    bool olderDigest = false;
    try {
        user = FindLoginUser(edUser->text(), edPassword->text());
        // Asked only when no user matched; it changes the message shown and never lets anyone in.
        olderDigest = !user && HasOlderPasswordDigest(edUser->text(), edPassword->text());
    } catch (const DbError &e) {
        connectFailed(e.message());
        return;
    }
    if (!user) {
        MessageError(olderDigest ? OlderPasswordDigestText(edUser->text().trimmed()) : QStringLiteral(" 用户名或密码不正确！"));
        edUser->setFocus();
        return;
    }
    const QString typed = edUser->text().trimmed();
    // The password kept is the one from the user record, not the typed text, while the name is the
    // typed one without outer spaces.
    SysParas.Password = user->FPassword;
    SysParas.UserName = typed;
    SysParas.UserID = user->FUserID;
    SysParas.IfAdmin = user->FIfAdmin;
    if (user->askNewPassword) {
        // A cleared password: the user is in, and is asked for a new password at once.
        TfrmModPWD change(this);
        // How this dialog ends is not looked at: the sign-in goes on either way.
        change.AskAfterSignIn();
        RunModal(&change);
    }
    LoginOK = true;
    // Written only after a success, so a mistyped name never replaces the remembered one.
    WriteIniValue(SettingsFile(), QStringLiteral("DATA"), QStringLiteral("USERNAME"), typed);
    // A database that cannot take a save is said once, here, instead of at every save.
    const QString readOnly = DatabaseWriteProblem(dbFile);
    if (!readOnly.isEmpty())
        MessageWarning(QStringLiteral("账套数据库不能写入：") + dbFile + QLatin1Char('\n') + readOnly +
                       QStringLiteral("可以查看数据，但任何保存都会失败。"));
    accept();
}

void TFRMLOGIN::btncloseClick()
{
    // connectionFailed stays false here, which gives exit status 0.
    LoginOK = false;
    terminateRequested = true;
    reject();
}

// With keep, the caller receives the hidden dialog whether or not the sign-in succeeded, and has
// to see to its end: RunProgram deletes it after a failure and hands it to the main window after a
// success.
bool RunLogin(QWidget *parent, TFRMLOGIN **keep)
{
    auto *dlg = new TFRMLOGIN(parent);
    dlg->FormShow();
    RunModal(dlg);
    dlg->hide();
    if (keep)
        *keep = dlg;
    return LoginOK;
}

} // namespace norix
