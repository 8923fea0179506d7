#pragma once
// The main window: the parent of every function window. Its first show runs the login and
// then the start-up of the signed-in program before the window appears; afterwards it offers the five function pages,
// the menus, the window navigation keys, the status bar and the three timers.
#include "platform/ui/MainHost.h"
#include <QAbstractButton>
#include <QMainWindow>
#include <QMap>
#include <QString>

class QAction;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;

namespace norix {

class TFRMLOGIN;
class TImage;
class TPluginList;
class TUpdateComponent;

// Today as month/day/year ("05/08/2013"), set once at start-up.
extern QString TodayText;

// A group button of the top bar: caption over a small note line.
class TGroupButton : public QAbstractButton {
    Q_OBJECT
public:
    TGroupButton(const QString &caption, const QString &note, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QString note;

signals:
    void mouseMoved();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    bool hovered = false;
};

class TfrmMain : public QMainWindow, public TMainHost {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Regions
    QWidget *aptools = nullptr;     // top bar
    TImage *ilogo = nullptr;        // company logo picture
    QLabel *lcs = nullptr;          // company name
    TGroupButton *agb[5] = {};      // agb1..agb5
    QWidget *pMain = nullptr;       // the function page
    QTabWidget *APC = nullptr;      // pages ATS1..ATS5
    QWidget *ATS[5] = {};
    TImage *AP[5] = {};             // page pictures AP1..AP5
    QFrame *pgg[5] = {};            // notice panels pgg1..pgg5
    QLabel *mtitle[5] = {};
    QLabel *mcontent[5] = {};
    QToolButton *newButton[5] = {};  // new1..new5 (上一条)
    QToolButton *nextButton[5] = {}; // next1..next5 (下一条)
    QMdiArea *mdi = nullptr;
    QStatusBar *SB = nullptr;
    QLabel *SBPanel[4] = {};

    // Timers
    QTimer *TimerHint = nullptr;
    QTimer *GONGGAO = nullptr;
    QTimer *AutoShowTimer = nullptr;

    // Menus
    QAction *nhideshow = nullptr;
    QMenu *npifu = nullptr;
    QAction *nbackup = nullptr;
    QAction *nrestore = nullptr;
    QAction *nrizhi = nullptr;
    QAction *nusermanagement = nullptr;
    QAction *xitong1 = nullptr;
    QAction *nclosesys = nullptr;
    QMenu *nwindows = nullptr;
    QAction *npreview = nullptr;
    QAction *nnext = nullptr;
    QAction *NCLOSEWINDOWS = nullptr;
    QAction *mshowstautsbar = nullptr;
    QAction *nhelpfile = nullptr;
    QAction *nabout = nullptr;
    QAction *ncalc = nullptr;
    QAction *NUPDATE = nullptr;
    QAction *NCJL = nullptr;
    QMenu *MenuExtplugins = nullptr;
    QAction *NPN = nullptr;
    QAction *NPRE = nullptr;
    QAction *NNEX = nullptr;
    QAction *NCLOSEACTIVEWINDOWS = nullptr;

    // The button of a function entry by its control name ("x1"), or nullptr.
    QAbstractButton *FunctionButton(const QString &control) const;

    // First show: the login, then the start-up (runs once). A start that did not run to its
    // end asks the application to end with status 1 (0 after 退出 at the login).
    void FormShow();
    // The start-up for the signed-in user (steps after the login), which first builds the
    // parts of the window only a signed-in user sees. False when a step failed: the error
    // was shown with the word that the program did not start, the remaining steps did not
    // run, and the window is never shown (a window half set up, without its parameters,
    // timers or title, is never what a clerk works in). While another copy holds the
    // database past the busy wait at the upgrade (its own upgrade under way), the start
    // waits in the progress window, saying so, and tries again; the clerk may stop waiting
    // (取消), which ends the start.
    bool AfterLogin();
    // True once the whole start-up ran: only then does the window show.
    bool StartedUp() const { return startedUp; }

    // Function page
    void ShowFunctionPage();
    void HideFunctionPage() override;
    bool FunctionPageShown() const;

    // Function windows
    int CountFunctionWindows() const;
    // The child windows (TMainHost).
    QWidget *HostWidget() override { return this; }
    QMdiSubWindow *AddChildWindow(QWidget *form) override;
    QList<QMdiSubWindow *> ChildWindows() const override;
    void ActivateChildWindow(QMdiSubWindow *sub) override;

    // Handlers
    void agbClick(int index); // 0..4
    void agbMouseMove(int index);
    void AutoShowTimerTimer();
    void nhideshowClick();
    void npreviewClick();
    void nnextClick();
    void NCLOSEWINDOWSClick();
    void NPREClick() { npreviewClick(); }
    void NNEXClick() { nnextClick(); }
    void NCLOSEACTIVEWINDOWSClick() { NCLOSEWINDOWSClick(); }
    void mshowstautsbarClick();
    void ilogoDblClick();
    void APDblClick(int index); // 0..4
    void nhelpfileClick();
    void ncalcClick();
    void TimerHintTimer();
    void GONGGAOTimer();
    void newClick(int index); // 上一条 of page index 0..4
    void nextClick(int index); // 下一条

    // Steps that later work fills (each in its own file).
    void LoadPlugins();            // uniMainPlugins.cpp
    void UnloadPlugins();          // uniMainPlugins.cpp
    void RunPlugin(int tag);       // uniMainPlugins.cpp: the item of the plug-in at tag
    void ShowNextNotice();         // uniMainNotices.cpp
    void nbackupClick();           // uniMainBackup.cpp
    void nrestoreClick();          // uniMainBackup.cpp
    void skinClick(int index);     // uniMainBackup.cpp, 0..8
    bool FormCloseQuery();         // uniMainBackup.cpp
    void FormClose();              // uniMainBackup.cpp
    void FormDestroy();            // uniMainBackup.cpp: ProgramEndCleanUp
    void NUPDATEClick();           // uniMainUpdate.cpp
    void UpdaterDone(const QStringList &files);   // uniMainUpdate.cpp

    // The loaded plug-ins (from LoadPlugins until UnloadPlugins).
    TPluginList *PluginList = nullptr;
    // The update component (made at the first 在线升级).
    TUpdateComponent *Updater = nullptr;

    // The login dialog, kept (hidden) after a successful login.
    TFRMLOGIN *login = nullptr;
    // The program's start runs the login before it builds this window: the window keeps
    // the dialog, and its first show goes on from the sign-in without a login of its own.
    void TakeLogin(TFRMLOGIN *signedIn);

    // The first show runs FormShow before the window appears; it appears only when a
    // user signed in and the whole start-up ran (StartedUp).
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    // Closes the child windows, the most recently active first, each shown while it is
    // asked; false when one stays open (a bill whose clerk keeps its unsaved changes).
    bool closeChildWindows();
    void buildTopBar();
    // The pages, the menus and the status bar: once, at the start of AfterLogin.
    void buildSignedInParts();
    void buildPages();
    QWidget *buildPage(int index);
    void buildMenus();
    void buildStatusBar();
    void fitNoticeTitles();
    void rebuildWindowList();
    // SHOWFUNCTION as a whole number; throws when it is not one.
    int showFunctionCount() const;
    void changePicture(TImage *image, const QString &storedName);
    void runEntry(const QString &control);

    bool shownOnce = false;
    bool started = false;
    bool startedUp = false;
    QMap<QString, QAbstractButton *> buttons;
    QList<QAction *> windowListActions;
};

// The clean-up of the program's end (the temporary folders, the skin, the database): when
// the main window is destroyed, or when no one signed in (uniMainBackup.cpp).
void ProgramEndCleanUp();

// The main window of the program (null before it exists).
extern TfrmMain *frmMain;

} // namespace norix
