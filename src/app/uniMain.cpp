/*
 * Builds the main window, runs sign-in and start-up, then switches between function pages and
 * child windows. The constructor makes the top bar, the client area and stopped timers; the first
 * setVisible(true) runs FormShow, which signs in and calls AfterLogin to build the rest and fill
 * it from SysParas. The five pages lie in pMain over the MDI area, so child windows are seen only
 * while pMain is hidden. Page buttons reach the function table through runEntry, and a 300 ms
 * timer brings the page back when no function window is open.
 */
#include "app/uniMain.h"
#include "platform/ProgramFolder.h"
#include "core/uniFunctionNumbers.h"
#include "app/UNILOGIN.h"
#include "app/MultInst.h"
#include "app/uniFunctionTable.h"
#include "platform/ui/WorkProgressDialog.h"
#include "platform/ui/uniImage.h"
#include "core/uniData.h"
#include "core/uniFunctionIni.h"
#include "core/uniFunctionParams.h"
#include "core/uniFunctionPerm.h"
#include "core/uniType.h"
#include "core/uniUpgrade.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/FloatingWindows.h"
#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace norix {

// Empty until AfterLogin sets it, as month/day/year with two-digit month and day, for example
// 03/09/2024. It is set once there and does not follow the clock past midnight by itself.
QString TodayText;
// Set at the start of the constructor and cleared by the destructor, but only if it still points
// to the window being destroyed.
TfrmMain *frmMain = nullptr;

namespace {

// The texts are plain char pointers converted at each use: caption, heading and panel as UTF-8,
// note and picture as Latin-1. The last two must therefore stay ASCII.
struct PageInfo {
    const char *caption;  // group button
    const char *note;     // its note line
    const char *heading;  // page heading
    const char *panel;    // heading of the report / system panel
    const char *picture;  // stored name of the page picture
    QColor color;
};

// The position in this array is the page number used everywhere: TFunctionEntry::page, the tab
// order and the indexes of agb, ATS, AP and pgg. Moving a row here without changing the page
// numbers in the function table would put the buttons under the wrong heading.
const PageInfo kPages[5] = {
    {"系统维护", "BASE", "基础资料", "系统维护", "10.PNG", QColor(0x3b, 0x6e, 0xa8)},
    {"销售管理", "SALE", "销售管理", "销售报表", "11.PNG", QColor(0x1f, 0x8a, 0x70)},
    {"仓存管理", "STOCK", "仓存管理", "仓存报表", "12.PNG", QColor(0x8a, 0x5a, 0x1f)},
    {"财务管理", "FINANCE", "财务管理", "财务报表", "13.PNG", QColor(0xa8, 0x3b, 0x52)},
    {"采购管理", "PROCURE", "采购管理", "采购报表", "14.PNG", QColor(0x5b, 0x4b, 0xa8)},
};

const QString kLogoName = QStringLiteral("mainlogo.PNG");
const QString kLogoHint = QStringLiteral("双击更换为公司LOGO图片,PNG格式,160*45");
const QString kPictureHint = QStringLiteral("双击更换图片,PNG格式,200*115");
const QString kWelcome = QStringLiteral("欢迎使用澄犀电线管理系统！");
// The calculators 计算器 looks for, in this order.
const char *const kCalculators[] = {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "mate-calc", "xcalc"};

// The glyph on the large button of an entry.
QString glyphOf(const TFunctionEntry &e)
{
    // A large button whose control is missing here shows the first character of its caption.
    // Without its row, "j1" would show 物 instead of 料.
    static const QHash<QString, QString> glyphs = {
        {"j1", "料"}, {"j2", "商"}, {"j3", "员"}, {"j4", "辅"}, {"j5", "财"}, {"j10", "文"}, {"j11", "告"},
        {"x1", "送"}, {"x2", "退"}, {"x3", "订"}, {"x4", "查"}, {"x11", "账"},
        {"cpc1", "进"}, {"cpc2", "出"}, {"cpc3", "存"}, {"cpc4", "查"}, {"cpc5", "入"}, {"cpc6", "领"},
        {"f1", "收"}, {"f2", "支"}, {"f3", "款"}, {"f4", "查"}, {"f5", "付"},
        {"c3", "采"}, {"c4", "退"}, {"c5", "查"},
    };
    return glyphs.value(e.control, e.caption.left(1));
}

QIcon bigIcon(const QString &glyph, const QColor &color)
{
    // Drawn at 96x96 and shown at 52x52 by buildPage, so the edges stay smooth when scaled down.
    // The pixmap must be filled with transparency first, because a new QPixmap has undefined
    // contents and the corners outside the rounded square are never painted.
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 96);
    g.setColorAt(0, color.lighter(135));
    g.setColorAt(1, color);
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 88, 88), 20, 20);
    // A nearly transparent white layer over the upper 40 pixels gives the button its shine. It is
    // painted before the glyph so that it does not pale the letter.
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(4, 4, 88, 40), 20, 20);
    QFont f = QApplication::font();
    f.setPixelSize(46);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 2, 88, 88), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

QIcon smallIcon(const QColor &color)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color.darker(120), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(6, 3, 20, 26), 3, 3);
    p.setPen(QPen(color, 2));
    for (int y : {10, 16, 22})
        p.drawLine(QPointF(10, y), QPointF(22, y));
    return QIcon(pm);
}

// Stand-in of a page picture: a cable reel on the page's colour with the page's name.
TImage::StandIn pageStandIn(const PageInfo &page)
{
    const QString heading = QString::fromUtf8(page.heading);
    const QString note = QString::fromLatin1(page.note);
    const QColor color = page.color;
    // The painter function is kept by the TImage and runs at every repaint, long after this call
    // has returned, so it captures copies and no references. All sizes derive from the rectangle
    // it is given, which lets it fit a control of another size.
    return [heading, note, color](QPainter &p, const QRect &r) {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, color.lighter(150));
        g.setColorAt(1, color);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 8, 8);
        // the reel
        const qreal d = r.height() * 0.72;
        const QPointF c(r.left() + r.height() * 0.52, r.center().y());
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 6; ++i) {
            p.setPen(QPen(QColor(255, 255, 255, 70 + i * 25), 3));
            // Six rings shrink by d / 14 each while their opacity grows from 70 to 195. In a
            // 200x115 control d is 82.8, so the radii run from 41.4 down to about 11.8, which
            // leaves room for the hub of radius 8.3 drawn next.
            const qreal rr = d / 2 - i * (d / 14);
            p.drawEllipse(c, rr, rr);
        }
        p.setBrush(QColor(255, 255, 255, 230));
        p.setPen(Qt::NoPen);
        p.drawEllipse(c, d / 10, d / 10);
        // a cable leaving the reel at its lower right, running along the bottom
        QPainterPath cable;
        // The offset of 0.35 d in both directions lies about 0.495 d from the centre, just inside
        // the outer ring of radius 0.5 d, so the cable seems to come off the reel.
        cable.moveTo(c.x() + d * 0.35, c.y() + d * 0.35);
        cable.cubicTo(c.x() + d * 0.75, c.y() + d * 0.75, r.right() - r.width() * 0.35, r.bottom() - r.height() * 0.1,
                      r.right() - 10, r.bottom() - r.height() * 0.3);
        p.setPen(QPen(QColor(255, 214, 102), 4, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(cable);
        // the page's name
        QFont f = QApplication::font();
        f.setPixelSize(std::max(12, r.height() / 6));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        // The text starts 10 pixels right of the reel. For 200x115 the centre is at x 59.8 and the
        // radius 41.4, so the text begins at x 111 and has 82 pixels of width. The note line uses
        // the same rectangle moved down by its own height.
        const int textLeft = int(c.x() + d / 2 + 10);
        const QRect text(textLeft, r.top() + r.height() / 10, r.right() - textLeft - 6, r.height() / 3);
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, heading);
        f.setPixelSize(std::max(9, r.height() / 11));
        f.setBold(false);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 210));
        p.drawText(text.translated(0, text.height()), Qt::AlignLeft | Qt::AlignTop, note);
    };
}

// Stand-in of the company logo: an emblem and the company short name.
TImage::StandIn logoStandIn()
{
    return [](QPainter &p, const QRect &r) {
        // Three pixels stay free above and below the emblem. In the 160x45 logo h is 39, the
        // emblem's centre is at x 22.5 and the company name starts at x 48 with a 19 pixel font.
        const qreal h = r.height() - 6;
        const QPointF c(r.left() + 3 + h / 2, r.center().y());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 214, 102));
        p.drawEllipse(c, h / 2, h / 2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(47, 95, 152), 2.5));
        p.drawEllipse(c, h / 3.2, h / 3.2);
        p.drawEllipse(c, h / 7, h / 7);
        QFont f = QApplication::font();
        f.setPixelSize(int(h * 0.5));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(c.x() + h / 2 + 6, r.top(), r.width() - h - 8, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   kMessageCaption);
    };
}

// The area under the top bar: the MDI area with the function page laid over it.
class TClientArea : public QWidget {
public:
    explicit TClientArea(QWidget *parent) : QWidget(parent) {}
    QWidget *back = nullptr;
    QWidget *front = nullptr;

protected:
    // Both children always get the full area, on top of each other and without a layout; which one
    // is seen depends on show, hide and raise. The pointers are tested because the constructor of
    // the main window sets them only after this widget exists.
    void resizeEvent(QResizeEvent *) override
    {
        if (back)
            back->setGeometry(rect());
        if (front)
            front->setGeometry(rect());
    }
};

} // namespace

// ---------------------------------------------------------------------------------------
// TGroupButton

TGroupButton::TGroupButton(const QString &caption, const QString &noteLine, QWidget *parent)
    : QAbstractButton(parent), note(noteLine)
{
    setText(caption);
    setCheckable(true);
    // Among the buttons of one parent only one can be checked, so checking a group button unchecks
    // the one before it without further code.
    setAutoExclusive(true);
    // Without mouse tracking Qt sends move events only while a mouse button is held, and
    // mouseMoved would not fire on plain hovering.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

QSize TGroupButton::sizeHint() const { return QSize(104, 52); }

void TGroupButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 4, -2, -4);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRoundedRect(r, 6, 6);
    } else if (hovered) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 50));
        p.drawRoundedRect(r, 6, 6);
    }
    const QColor ink = isChecked() ? QColor(0x23, 0x4a, 0x78) : Qt::white;
    QFont f = font();
    f.setPixelSize(16);
    p.setFont(f);
    p.setPen(ink);
    // Caption and note share the height without overlapping. At the hinted size of 104x52, r is 44
    // high: the caption stands on a line about 27 pixels below its top and the note begins at
    // about 28.
    p.drawText(r.adjusted(0, 2, 0, -r.height() * 0.38), Qt::AlignHCenter | Qt::AlignBottom, text());
    QFont small = font();
    small.setBold(false);
    small.setPixelSize(10);
    p.setFont(small);
    QColor soft = ink;
    soft.setAlpha(170);
    p.setPen(soft);
    p.drawText(r.adjusted(0, r.height() * 0.64, 0, 0), Qt::AlignHCenter | Qt::AlignTop, note);
}

void TGroupButton::mouseMoveEvent(QMouseEvent *e)
{
    QAbstractButton::mouseMoveEvent(e);
    emit mouseMoved();
}

void TGroupButton::enterEvent(QEnterEvent *e)
{
    QAbstractButton::enterEvent(e);
    // The hover state is kept by hand because paintEvent draws the whole button itself. Each
    // change needs an update(), or the light background would appear only at the next repaint.
    hovered = true;
    update();
}

void TGroupButton::leaveEvent(QEvent *e)
{
    QAbstractButton::leaveEvent(e);
    hovered = false;
    update();
}

// ---------------------------------------------------------------------------------------
// TfrmMain: building

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    // The global pointer is set before anything else is built, so code called during construction
    // can already reach the window through it.
    frmMain = this;
    RegisterAllForms();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kAppTitle);
    setMinimumSize(768, 625);
    resize(1024, 720);

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildTopBar();
    column->addWidget(aptools);

    auto *client = new TClientArea(central);
    mdi = new QMdiArea(client);
    mdi->setObjectName(QStringLiteral("mdi"));
    mdi->setBackground(QColor(0xe9, 0xee, 0xf4));
    // F4 and F6 walk the windows in the order of the window list, so both reach every one.
    mdi->setActivationOrder(QMdiArea::CreationOrder);
    // pMain is created after the MDI area under the same parent and therefore stacks above it. It
    // stays an empty widget until buildPages fills it.
    pMain = new QWidget(client);
    pMain->setObjectName(QStringLiteral("pMain"));
    client->back = mdi;
    client->front = pMain;
    // The five function pages, the menus and the status bar are built after the sign-in
    // (AfterLogin), so that the login appears without waiting for them.
    column->addWidget(client, 1);
    setCentralWidget(central);

    // The timers are only created here. They start in AfterLogin, because what they do needs the
    // signed-in parts and the loaded parameters: AutoShowTimerTimer, for one, uses the menu
    // entries and SHOWFUNCTION.
    TimerHint = new QTimer(this);
    TimerHint->setObjectName(QStringLiteral("TimerHint"));
    TimerHint->setInterval(60000);
    GONGGAO = new QTimer(this);
    GONGGAO->setObjectName(QStringLiteral("GONGGAO"));
    GONGGAO->setInterval(120000);
    AutoShowTimer = new QTimer(this);
    AutoShowTimer->setObjectName(QStringLiteral("AutoShowTimer"));
    AutoShowTimer->setInterval(300);
    connect(TimerHint, &QTimer::timeout, this, &TfrmMain::TimerHintTimer);
    connect(GONGGAO, &QTimer::timeout, this, &TfrmMain::GONGGAOTimer);
    connect(AutoShowTimer, &QTimer::timeout, this, &TfrmMain::AutoShowTimerTimer);
}

TfrmMain::~TfrmMain()
{
    // Runs while the child widgets still exist; Qt deletes them only after this destructor body
    // has finished.
    FormDestroy();
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::buildTopBar()
{
    // Made without a parent; the constructor adds it to the central layout directly after this
    // call, which gives it its parent. The call must therefore come before that addWidget.
    aptools = new QFrame;
    aptools->setObjectName(QStringLiteral("aptools"));
    aptools->setFixedHeight(62);
    aptools->setStyleSheet(QStringLiteral(
        "#aptools { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f4b7e, stop:1 #3b78b8); }"
        "#lcs { color: white; font-size: 18px; font-weight: bold; }"));
    auto *row = new QHBoxLayout(aptools);
    row->setContentsMargins(10, 4, 10, 4);
    row->setSpacing(6);
    ilogo = new TImage(aptools);
    ilogo->setObjectName(QStringLiteral("ilogo"));
    ilogo->setFixedSize(160, 45);
    ilogo->setToolTip(kLogoHint);
    ilogo->SetStandIn(logoStandIn());
    connect(ilogo, &TImage::doubleClicked, this, &TfrmMain::ilogoDblClick);
    row->addWidget(ilogo);
    row->addSpacing(14);
    lcs = new QLabel(aptools);
    lcs->setObjectName(QStringLiteral("lcs"));
    row->addWidget(lcs);
    row->addStretch(1);
    for (int i = 0; i < 5; ++i) {
        agb[i] = new TGroupButton(QString::fromUtf8(kPages[i].caption), QString::fromLatin1(kPages[i].note), aptools);
        agb[i]->setObjectName(QStringLiteral("agb%1").arg(i + 1));
        // The index is captured by value, since the loop variable is gone when the button is
        // clicked. These buttons exist before the pages do, so agbClick has to cope with a missing
        // APC.
        connect(agb[i], &QAbstractButton::clicked, this, [this, i]() { agbClick(i); });
        connect(agb[i], &TGroupButton::mouseMoved, this, [this, i]() { agbMouseMove(i); });
        row->addWidget(agb[i]);
    }
}

void TfrmMain::buildSignedInParts()
{
    // APC doubles as the mark that the signed-in parts exist, so a second call builds nothing
    // twice. It is set in buildPages, which therefore runs first.
    if (APC)
        return;
    buildPages();
    buildMenus();
    buildStatusBar();
}

void TfrmMain::buildPages()
{
    // The page must be opaque: it lies over the MDI area, and child windows would otherwise shine
    // through.
    pMain->setAutoFillBackground(true);
    pMain->setStyleSheet(QStringLiteral(
        "#pMain { background: #eef2f7; }"
        "QLabel[role=\"heading\"] { font-size: 20px; font-weight: bold; color: #23405f; }"
        "QFrame[role=\"panel\"] { background: white; border: 1px solid #cfd8e3; border-radius: 6px; }"
        "QLabel[role=\"panelHeading\"] { font-size: 15px; font-weight: bold; color: white; border-radius: 0px;"
        "  padding: 6px 10px; }"
        "QToolButton[role=\"big\"] { font-size: 14px; color: #23405f; border: 1px solid transparent;"
        "  border-radius: 8px; padding: 6px; }"
        "QToolButton[role=\"big\"]:hover { background: white; border-color: #b9c9dc; }"
        "QToolButton[role=\"small\"] { font-size: 13px; color: #23405f; border: none; border-radius: 4px;"
        "  padding: 3px 6px; text-align: left; }"
        "QToolButton[role=\"small\"]:hover { background: #e6eef8; }"
        "QLabel[role=\"noticeTitle\"] { font-size: 13px; font-weight: bold; color: #23405f; }"
        "QLabel[role=\"noticeText\"] { font-size: 12px; color: #3d4f63; }"));
    auto *box = new QVBoxLayout(pMain);
    box->setContentsMargins(0, 0, 0, 0);
    APC = new QTabWidget(pMain);
    APC->setObjectName(QStringLiteral("APC"));
    APC->setDocumentMode(true);
    for (int i = 0; i < 5; ++i) {
        // The tabs are added in index order, so a tab's position equals the page number that
        // agbClick passes to setCurrentIndex.
        ATS[i] = buildPage(i);
        APC->addTab(ATS[i], QString::fromUtf8(kPages[i].heading));
    }
    box->addWidget(APC);
}

QWidget *TfrmMain::buildPage(int index)
{
    const PageInfo &info = kPages[index];
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ATS%1").arg(index + 1));
    auto *outer = new QHBoxLayout(page);
    outer->setContentsMargins(22, 16, 22, 16);
    outer->setSpacing(22);

    // left: heading, the large buttons, picture and notice board
    auto *left = new QVBoxLayout;
    left->setSpacing(12);
    auto *heading = new QLabel(QString::fromUtf8(info.heading), page);
    heading->setProperty("role", "heading");
    heading->setObjectName(QStringLiteral("lheading%1").arg(index + 1));
    left->addWidget(heading);
    auto *rule = new QFrame(page);
    rule->setFixedHeight(3);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(info.color.name()));
    left->addWidget(rule);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    int n = 0;
    QVBoxLayout *panelList = nullptr;
    // The side panel is made before the buttons because one pass over the table fills both it and
    // the grid. It joins the outer layout last, which places it on the right.
    auto *panel = new QFrame(page);
    panel->setProperty("role", "panel");
    panel->setObjectName(QStringLiteral("preport%1").arg(index + 1));
    panel->setMinimumWidth(240);
    {
        auto *pbox = new QVBoxLayout(panel);
        pbox->setContentsMargins(1, 1, 1, 8);
        pbox->setSpacing(2);
        auto *ph = new QLabel(QString::fromUtf8(info.panel), panel);
        ph->setProperty("role", "panelHeading");
        ph->setStyleSheet(QStringLiteral("background: %1; border-top-left-radius: 5px; border-top-right-radius: 5px;")
                              .arg(info.color.name()));
        pbox->addWidget(ph);
        pbox->addSpacing(4);
        panelList = new QVBoxLayout;
        panelList->setContentsMargins(8, 0, 8, 0);
        panelList->setSpacing(1);
        pbox->addLayout(panelList);
        pbox->addStretch(1);
    }
    for (const TFunctionEntry &e : FunctionEntries()) {
        // Menu entries carry page -1 and so match no page; they get their actions in buildMenus.
        if (e.page != index)
            continue;
        auto *b = new QToolButton(page);
        b->setObjectName(e.control);
        b->setText(e.caption);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        if (e.smallButton) {
            b->setProperty("role", "small");
            b->setIcon(smallIcon(info.color));
            b->setIconSize(QSize(16, 16));
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            b->setMinimumHeight(28);
            panelList->addWidget(b);
        } else {
            b->setProperty("role", "big");
            b->setIcon(bigIcon(glyphOf(e), info.color));
            b->setIconSize(QSize(52, 52));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setFixedSize(112, 96);
            // Only large buttons advance n, so small ones between them leave no gaps. Four fit in
            // a row: the seventh has n = 6 and lands in row 1, column 2.
            grid->addWidget(b, n / 4, n % 4);
            ++n;
        }
        // The lambda keeps its own copy of the name. The click passes just this name on, and the
        // table is searched again at that time.
        const QString control = e.control;
        connect(b, &QToolButton::clicked, this, [this, control]() { runEntry(control); });
        // Registers large and small buttons alike under the control name, so that FunctionButton
        // can find them later, as the xitong1 menu item does with sys1.
        buttons.insert(e.control, b);
    }
    // Column 4 holds no button and takes all the spare width, which keeps the four button columns
    // together at the left.
    grid->setColumnStretch(4, 1);
    left->addLayout(grid);
    left->addStretch(1);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(14);
    AP[index] = new TImage(page);
    AP[index]->setObjectName(QStringLiteral("AP%1").arg(index + 1));
    AP[index]->setFixedSize(200, 115);
    AP[index]->setToolTip(kPictureHint);
    AP[index]->SetStandIn(pageStandIn(info));
    connect(AP[index], &TImage::doubleClicked, this, [this, index]() { APDblClick(index); });
    bottom->addWidget(AP[index], 0, Qt::AlignBottom);

    pgg[index] = new QFrame(page);
    pgg[index]->setObjectName(QStringLiteral("pgg%1").arg(index + 1));
    pgg[index]->setProperty("role", "panel");
    pgg[index]->setFixedHeight(115);
    auto *gbox = new QVBoxLayout(pgg[index]);
    gbox->setContentsMargins(10, 6, 6, 6);
    gbox->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    mtitle[index] = new QLabel(pgg[index]);
    mtitle[index]->setObjectName(QStringLiteral("mtitle%1").arg(index + 1));
    mtitle[index]->setProperty("role", "noticeTitle");
    titleRow->addWidget(mtitle[index]);
    titleRow->addStretch(1);
    newButton[index] = new QToolButton(pgg[index]);
    newButton[index]->setObjectName(QStringLiteral("new%1").arg(index + 1));
    newButton[index]->setToolTip(QStringLiteral("上一条"));
    newButton[index]->setArrowType(Qt::UpArrow);
    newButton[index]->setAutoRaise(true);
    newButton[index]->setProperty("position", 0);
    nextButton[index] = new QToolButton(pgg[index]);
    nextButton[index]->setObjectName(QStringLiteral("next%1").arg(index + 1));
    nextButton[index]->setToolTip(QStringLiteral("下一条"));
    nextButton[index]->setArrowType(Qt::DownArrow);
    nextButton[index]->setAutoRaise(true);
    connect(newButton[index], &QToolButton::clicked, this, [this, index]() { newClick(index); });
    connect(nextButton[index], &QToolButton::clicked, this, [this, index]() { nextClick(index); });
    titleRow->addWidget(newButton[index]);
    titleRow->addWidget(nextButton[index]);
    gbox->addLayout(titleRow);
    auto *line = new QFrame(pgg[index]);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: #dde4ec; border: none;"));
    gbox->addWidget(line);
    mcontent[index] = new QLabel(pgg[index]);
    mcontent[index]->setObjectName(QStringLiteral("mcontent%1").arg(index + 1));
    mcontent[index]->setProperty("role", "noticeText");
    mcontent[index]->setWordWrap(true);
    mcontent[index]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    gbox->addWidget(mcontent[index], 1);
    bottom->addWidget(pgg[index], 1, Qt::AlignBottom);
    left->addLayout(bottom);

    outer->addLayout(left, 1);
    outer->addWidget(panel);
    return page;
}

void TfrmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    // Sets the object name and returns the action, so that creating, naming and storing it fit in
    // one statement.
    auto named = [](QAction *a, const char *name) {
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    QMenu *sys = bar->addMenu(QStringLiteral("系统管理(&S)"));
    sys->setObjectName(QStringLiteral("nsystem"));
    nhideshow = named(sys->addAction(QStringLiteral("显示隐藏功能图")), "nhideshow");
    nhideshow->setShortcut(Qt::Key_F5);
    connect(nhideshow, &QAction::triggered, this, &TfrmMain::nhideshowClick);
    sys->addSeparator();
    npifu = sys->addMenu(QStringLiteral("界面皮肤"));
    npifu->setObjectName(QStringLiteral("npifu"));
    const char *skins[9] = {"银装素裹", "蓝色妖娆", "现代节奏", "田野风光", "钢铁战士", "绿色快车", "蓝色情调", "蔚蓝天空", "略施粉黛"};
    for (int i = 0; i < 9; ++i) {
        QAction *a = npifu->addAction(QString::fromUtf8(skins[i]));
        a->setObjectName(QStringLiteral("skin%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        // The outer lambda keeps i by value because it lives as long as the action. The inner one
        // may use references, since RunReported runs it before the outer call returns. It also
        // keeps an exception from escaping into Qt's event loop.
        connect(a, &QAction::triggered, this, [this, i]() { RunReported([&] { skinClick(i); }); });
    }
    sys->addSeparator();
    nbackup = named(sys->addAction(QStringLiteral("数据备份")), "nbackup");
    nrestore = named(sys->addAction(QStringLiteral("数据恢复")), "nrestore");
    connect(nbackup, &QAction::triggered, this, [this]() { RunReported([&] { nbackupClick(); }); });
    connect(nrestore, &QAction::triggered, this, [this]() { RunReported([&] { nrestoreClick(); }); });
    sys->addSeparator();
    nrizhi = named(sys->addAction(QStringLiteral("操作日志")), "nrizhi");
    connect(nrizhi, &QAction::triggered, this, [this]() { runEntry(QStringLiteral("nrizhi")); });
    sys->addSeparator();
    nusermanagement = named(sys->addAction(QStringLiteral("用户权限管理")), "nusermanagement");
    connect(nusermanagement, &QAction::triggered, this, [this]() { runEntry(QStringLiteral("nusermanagement")); });
    xitong1 = named(sys->addAction(QStringLiteral("系统参数设置")), "xitong1");
    // Presses the button of sys1 instead of calling runEntry. The result is used without a null
    // check, so sys1 must keep its entry with a page number from 0 to 4 in the function table.
    connect(xitong1, &QAction::triggered, this, [this]() { FunctionButton(QStringLiteral("sys1"))->click(); });
    sys->addSeparator();
    nclosesys = named(sys->addAction(QStringLiteral("退出系统")), "nclosesys");
    // Goes through close() and so through closeEvent, where the same questions are asked as for
    // the window's own close button.
    connect(nclosesys, &QAction::triggered, this, &QWidget::close);

    nwindows = bar->addMenu(QStringLiteral("窗口(&W)"));
    nwindows->setObjectName(QStringLiteral("nwindows"));
    npreview = named(nwindows->addAction(QStringLiteral("上一个窗口")), "npreview");
    npreview->setShortcut(Qt::Key_F4);
    nnext = named(nwindows->addAction(QStringLiteral("下一个窗口")), "nnext");
    nnext->setShortcut(Qt::Key_F6);
    NCLOSEWINDOWS = named(nwindows->addAction(QStringLiteral("关闭当前窗口")), "NCLOSEWINDOWS");
    NCLOSEWINDOWS->setShortcut(Qt::Key_F12);
    connect(npreview, &QAction::triggered, this, &TfrmMain::npreviewClick);
    connect(nnext, &QAction::triggered, this, &TfrmMain::nnextClick);
    connect(NCLOSEWINDOWS, &QAction::triggered, this, &TfrmMain::NCLOSEWINDOWSClick);
    nwindows->addSeparator();
    mshowstautsbar = named(nwindows->addAction(QStringLiteral("显示/隐藏状态栏")), "mshowstautsbar");
    connect(mshowstautsbar, &QAction::triggered, this, &TfrmMain::mshowstautsbarClick);
    nwindows->addSeparator();
    // The list of open windows is made anew each time the menu opens. Its entries are appended
    // after the separator above, so fixed items added later to this menu belong before that
    // separator.
    connect(nwindows, &QMenu::aboutToShow, this, &TfrmMain::rebuildWindowList);

    QMenu *help = bar->addMenu(QStringLiteral("帮助(&H)"));
    help->setObjectName(QStringLiteral("nhelp"));
    nhelpfile = named(help->addAction(QStringLiteral("帮助文档")), "nhelpfile");
    nabout = named(help->addAction(QStringLiteral("关于我们")), "nabout");
    help->addSeparator();
    ncalc = named(help->addAction(QStringLiteral("计算器")), "ncalc");
    help->addSeparator();
    NUPDATE = named(help->addAction(QStringLiteral("在线升级")), "NUPDATE");
    connect(nhelpfile, &QAction::triggered, this, &TfrmMain::nhelpfileClick);
    connect(nabout, &QAction::triggered, this, [this]() { runEntry(QStringLiteral("nabout")); });
    connect(ncalc, &QAction::triggered, this, &TfrmMain::ncalcClick);
    connect(NUPDATE, &QAction::triggered, this, [this]() { RunReported([&] { NUPDATEClick(); }); });

    // A menu bar entry that serves as a divider before the plug-in menu. AfterLogin shows or hides
    // it together with that menu.
    NCJL = named(bar->addAction(QStringLiteral("|")), "NCJL");
    MenuExtplugins = bar->addMenu(QStringLiteral("插件"));
    MenuExtplugins->setObjectName(QStringLiteral("MenuExtplugins"));
    NPN = named(bar->addAction(QStringLiteral("|")), "NPN");
    NPN->setEnabled(false);
    NPRE = named(bar->addAction(QStringLiteral("上一页")), "NPRE");
    NNEX = named(bar->addAction(QStringLiteral("下一页")), "NNEX");
    NCLOSEACTIVEWINDOWS = named(bar->addAction(QStringLiteral("关窗口")), "NCLOSEACTIVEWINDOWS");
    NCLOSEACTIVEWINDOWS->setToolTip(QStringLiteral("关闭当前显示窗口"));
    NCLOSEACTIVEWINDOWS->setVisible(false);
    connect(NPRE, &QAction::triggered, this, &TfrmMain::NPREClick);
    connect(NNEX, &QAction::triggered, this, &TfrmMain::NNEXClick);
    connect(NCLOSEACTIVEWINDOWS, &QAction::triggered, this, &TfrmMain::NCLOSEACTIVEWINDOWSClick);
    // The paging entries start hidden; AutoShowTimerTimer shows them once a function window is
    // open and hides them again after the last one has gone.
    NPN->setVisible(false);
    NPRE->setVisible(false);
    NNEX->setVisible(false);
}

void TfrmMain::buildStatusBar()
{
    SB = statusBar();
    SB->setObjectName(QStringLiteral("SB"));
    SB->setSizeGripEnabled(false);
    SB->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"
                                     "QStatusBar QLabel { padding: 0px 8px; border-right: 1px solid #c3ccd6; }"));
    // Panel 0 takes the version, panel 2 the welcome text with all the spare width, and panel 3
    // the database file name. Panel 1 is collapsed to width 0 and hidden in AfterLogin.
    for (int i = 0; i < 4; ++i) {
        SBPanel[i] = new QLabel(SB);
        SBPanel[i]->setObjectName(QStringLiteral("SBPanel%1").arg(i));
    }
    SBPanel[0]->setMinimumWidth(60);
    SBPanel[2]->setText(kWelcome);
    SB->addWidget(SBPanel[0]);
    SB->addWidget(SBPanel[1]);
    SB->addWidget(SBPanel[2], 1);
    SB->addWidget(SBPanel[3]);
}

// Returns null for a name without a button on a page, which includes the menu items of the
// function table.
QAbstractButton *TfrmMain::FunctionButton(const QString &control) const { return buttons.value(control); }

// ---------------------------------------------------------------------------------------
// Start-up

void TfrmMain::setVisible(bool visible)
{
    // The first show runs the login and the start-up before the window appears: only the
    // login is on screen until a user has signed in, and without one the window never shows.
    if (visible && !started)
        FormShow();
    // After a refused sign-in or a failed start, started is true and startedUp false, so each
    // further attempt to show the window ends here. Hiding is passed on in any case.
    if (visible && !startedUp)
        return;
    QMainWindow::setVisible(visible);
}

void TfrmMain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Centres the window on the first show only; later ones keep the place the user gave it. On a
    // free screen area of 1920x1040 a window of 1024x720 moves to 448, 160.
    if (!shownOnce) {
        shownOnce = true;
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

void TfrmMain::TakeLogin(TFRMLOGIN *signedIn)
{
    // Takes over a login form that was run before this window was shown. The flags are passed
    // again because setParent with a parent alone would reset them and turn the form from a window
    // into an embedded child.
    login = signedIn;
    if (login)
        login->setParent(this, login->windowFlags()); // goes with this window, as its own would
}

void TfrmMain::FormShow()
{
    if (started)
        return;
    // Set before the login runs, so that a show request arriving during it cannot start a second
    // one.
    started = true;
    // 1, 2: the login (unless the start ran it); without a signed-in user the program ends.
    if (!(login && LoginOK) && !RunLogin(this, &login)) {
        // The exit code tells the two cases apart: 1 when the login could not reach its database
        // connection, 0 when the user simply did not sign in.
        QCoreApplication::exit(login && login->ConnectionFailed() ? 1 : 0);
        return;
    }
    startedUp = AfterLogin();
    if (!startedUp)
        QCoreApplication::exit(1);
}

namespace {

// What the start says when it ends without the whole start-up.
const QString kNotStarted = QStringLiteral("程序没有启动。");
const QString kUpgradeStopped = QStringLiteral("数据库升级没有完成（数据库没有任何改动），") + kNotStarted +
                                QStringLiteral("请稍后再启动本程序。");

} // namespace

bool TfrmMain::AfterLogin()
{
    // Must come first: the steps below write straight to the menus, the status bar panels, the
    // tabs and the notice boards without testing the pointers.
    buildSignedInParts();
    // A step that fails ends the start: the window is never shown half set up.
    try {
        // 3
        TodayText = Today().toString(QStringLiteral("MM/dd/yyyy"));
        // 4: the report engine is built in; a failed registration is ignored.
        try {
            // The inner try keeps a failed registration from reaching the outer handler, which
            // would end the start.
            if (!ReportEngineAvailable()) {
                RegisterComLibrary(ProgramFolder() + QStringLiteral("reportengine.dll"), 0);
                RegisterComLibrary(ProgramFolder() + QStringLiteral("reportdesigner.dll"), 0);
            }
        } catch (...) {
        }
        // 5
        LoadPlugins();
        // Only after LoadPlugins is it known whether the menu has entries. An empty plug-in menu
        // is hidden along with its divider.
        const bool anyPlugin = !MenuExtplugins->actions().isEmpty();
        MenuExtplugins->menuAction()->setVisible(anyPlugin);
        NCJL->setVisible(anyPlugin);
        // 6
        SBPanel[3]->setText(DBFileName);
        // 7: an upgrade that builds indexes takes seconds on a large firm, and another copy's
        // upgrade is waited for (UpgradeDatabaseWhenFree); the clerk may stop either.
        // The word that it stopped comes once the progress window, saying "正在取消……"
        // till then, has gone.
        bool upgraded = false;
        {
            TWorkProgressDialog progress(this, QStringLiteral("数据库升级"), true);
            upgraded = UpgradeDatabaseWhenFree();
        }
        if (!upgraded) {
            // Returning false makes FormShow leave with exit code 1, and setVisible then never
            // shows the window.
            MessageWarning(kUpgradeStopped);
            return false;
        }
        // 8
        LoadSystemParameters();
        // 9
        TimerHint->start();
        // Started after LoadSystemParameters, because each tick compares the open windows with
        // SHOWFUNCTION.
        AutoShowTimer->start();
        // 10: the pages change only through the group buttons.
        APC->tabBar()->setFixedSize(1, 1);
        // With the tab bar gone, the group buttons are the visible way to change pages, and
        // agbClick keeps them in step with the current tab.
        APC->tabBar()->hide();
        // 11
        setWindowTitle(SysParas.SoftName + QStringLiteral(" - ") + SysParas.UserName + QStringLiteral(" - ") + SysParas.EngName);
        // 12
        SBPanel[1]->setFixedWidth(0);
        SBPanel[1]->hide();
        SBPanel[0]->setText(QStringLiteral("V") + SysParas.IN_VERSION);
        lcs->setText(SysParas.COMPANYNAME);
        // 13
        APC->setCurrentIndex(1);
        // 14
        fitNoticeTitles();
        // 15
        if (SysParas.SHOWMAINGG == QLatin1String("0")) {
            // "0" switches the notice boards off and "1" switches them on. Any other value leaves
            // the timer stopped and the boards in the state in which buildPage made them;
            // SHOWPHOTO and SHOWMAINLOGO below follow the same pattern.
            GONGGAO->stop();
            for (QFrame *p : pgg)
                p->hide();
        } else if (SysParas.SHOWMAINGG == QLatin1String("1")) {
            GONGGAO->start();
            for (QFrame *p : pgg)
                p->show();
            // A click in code takes the same path as the user's, so newClick(1) runs for the sales
            // page, which is the one shown first.
            newButton[1]->click();
        }
        // 16
        agb[1]->click();
        // 17
        if (SysParas.SHOWPHOTO == QLatin1String("0")) {
            // Hiding is enough here: the pictures are not loaded, which saves reading five stored
            // files.
            for (TImage *p : AP)
                p->hide();
        } else if (SysParas.SHOWPHOTO == QLatin1String("1")) {
            for (int i = 0; i < 5; ++i) {
                AP[i]->show();
                LoadStoredImage(QString::fromLatin1(kPages[i].picture), AP[i]);
            }
        }
        // 18
        if (SysParas.SHOWMAINLOGO == QLatin1String("0")) {
            ilogo->hide();
        } else if (SysParas.SHOWMAINLOGO == QLatin1String("1")) {
            ilogo->show();
            LoadStoredImage(kLogoName, ilogo);
        }
        // 19
        SB->setVisible(ReadIniValue(SettingsFile(), QStringLiteral("FORMSHOW"), QStringLiteral("SHOWSTATUSBAR"), QStringLiteral("1"))
                           .trimmed() == QLatin1String("1"));
    } catch (const std::exception &e) {
        // Only exceptions derived from std::exception are turned into a message and a failed
        // start; other kinds pass through to the caller.
        MessageError(ErrorText(e) + QLatin1Char('\n') + kNotStarted);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Pages and function windows

void TfrmMain::ShowFunctionPage()
{
    // show() alone is not enough, because a page that is already visible may have something
    // stacked above it in the client area.
    pMain->show();
    pMain->raise();
}

void TfrmMain::HideFunctionPage() { pMain->hide(); }

// Asks for the page's own hidden flag. isVisible() would also be false while the main window
// itself is not on screen, for example during start-up.
bool TfrmMain::FunctionPageShown() const { return !pMain->isHidden(); }

void TfrmMain::agbClick(int index)
{
    // The top bar exists before the sign-in, but the pages do not, so a click before then is
    // ignored.
    if (!APC)
        return;
    ShowFunctionPage();
    APC->setCurrentIndex(index);
    // Needed for calls that do not come from a click; after a click the button is already checked.
    agb[index]->setChecked(true);
}

void TfrmMain::agbMouseMove(int index)
{
    // Sets all five fonts at each move, so the button the mouse has just left loses its bold type
    // without an event of its own.
    for (int i = 0; i < 5; ++i) {
        QFont f = agb[i]->font();
        f.setBold(i == index);
        agb[i]->setFont(f);
    }
}

int TfrmMain::CountFunctionWindows() const
{
    // Counts every widget of the program marked with the keyword, hidden ones and windows outside
    // the MDI area included. The other methods therefore compare the result with SHOWFUNCTION as a
    // base value and not with zero.
    int count = 0;
    const QWidgetList all = QApplication::allWidgets();
    for (const QWidget *w : all)
        if (w->property("HelpKeyword").toString().trimmed() == kFunctionKeyword)
            ++count;
    return count;
}

int TfrmMain::showFunctionCount() const { return WholeNumber(SysParas.SHOWFUNCTION); }

QMdiSubWindow *TfrmMain::AddChildWindow(QWidget *form)
{
    QMdiSubWindow *sub = mdi->addSubWindow(form);
    // Closing the sub-window deletes it together with the form inside. Pointers kept to it across
    // a close must therefore be guarded, as closeChildWindows does with QPointer.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A one-pixel icon takes the place of the default window icon.
    sub->setWindowIcon(QIcon(QPixmap(1, 1)));
    sub->showMaximized();
    mdi->setActiveSubWindow(sub);
    sub->raise();
    TurnToWindow(this); // in front of a floating window, which stops floating
    return sub;
}

QList<QMdiSubWindow *> TfrmMain::ChildWindows() const
{
    QList<QMdiSubWindow *> windows = mdi->subWindowList(QMdiArea::ActivationHistoryOrder);
    std::reverse(windows.begin(), windows.end()); // most recently active first
    return windows;
}

bool TfrmMain::closeChildWindows()
{
    // Closing one window may delete others, so the list is copied into guarded pointers first and
    // the ones that have become null are skipped.
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow *sub : ChildWindows())
        windows << sub;
    for (const QPointer<QMdiSubWindow> &sub : windows) {
        if (!sub)
            continue;
        // Each window is brought into view before it is closed, so the user can see which one a
        // question belongs to. The first refusal stops the loop; windows closed before that stay
        // closed.
        HideFunctionPage();
        ActivateChildWindow(sub);
        if (!sub->close())
            return false;
    }
    return true;
}

void TfrmMain::ActivateChildWindow(QMdiSubWindow *sub)
{
    // A minimized or hidden window is first made visible, so that it can become the active one. It
    // always ends up maximized, whatever its state was before.
    if (sub->isMinimized())
        sub->showMaximized();
    if (!sub->isVisible())
        sub->show();
    mdi->setActiveSubWindow(sub);
    sub->showMaximized();
    sub->raise();
    TurnToWindow(this);
}

void TfrmMain::runEntry(const QString &control) { RunFunctionEntry(control, this); }

void TfrmMain::AutoShowTimerTimer()
{
    try {
        const int c = CountFunctionWindows();
        const int s = showFunctionCount();
        // SHOWFUNCTION is the count at which no function window is open. If it is 2, a count of 2
        // shows the page and hides the paging entries, and a count of 3 shows those entries and
        // leaves the page alone.
        const bool none = c < s + 1;
        if (none)
            ShowFunctionPage();
        NPN->setVisible(!none);
        NPRE->setVisible(!none);
        NNEX->setVisible(!none);
    } catch (...) {
        // the check runs every 300 ms: an error (a SHOWFUNCTION that is no number) changes nothing
    }
}

void TfrmMain::nhideshowClick()
{
    RunReported([&] {
        const int c = CountFunctionWindows();
        const int s = showFunctionCount();
        // With no function window open the page must stay, since only an empty area would be left
        // behind it. This matches the timer, which would bring it back within 300 ms.
        if (c == s)
            return;
        if (FunctionPageShown())
            HideFunctionPage();
        else
            ShowFunctionPage();
    });
}

namespace {
void navigate(TfrmMain *w, bool previous)
{
    try {
        // With SHOWFUNCTION 2, a count of 3 means one function window, so both keys just switch
        // between it and the page. From 4 on, the first press uncovers the windows and later ones
        // step through them. At 2 or below the page is shown if it was hidden.
        const int c = w->CountFunctionWindows();
        bool ok = false;
        // Converted with toInt instead of showFunctionCount, so a value that is no number ends the
        // key press quietly without an exception.
        const int s = SysParas.SHOWFUNCTION.trimmed().toInt(&ok);
        if (!ok)
            return;
        if (c == s + 1) {
            if (w->FunctionPageShown())
                w->HideFunctionPage();
            else
                w->ShowFunctionPage();
        } else if (c > s + 1) {
            if (w->FunctionPageShown())
                w->HideFunctionPage();
            else if (previous)
                w->mdi->activatePreviousSubWindow();
            else
                w->mdi->activateNextSubWindow();
            // Once the windows are uncovered, the main window is brought to the front. Nothing is
            // done here while the page still covers them.
            if (c > s + 1 && !w->FunctionPageShown())
                TurnToWindow(w);
        } else if (!w->FunctionPageShown()) {
            w->ShowFunctionPage();
        }
    } catch (...) {
        // the window keys ignore any error
    }
}
} // namespace

void TfrmMain::npreviewClick() { navigate(this, true); }
void TfrmMain::nnextClick() { navigate(this, false); }

void TfrmMain::NCLOSEWINDOWSClick()
{
    if (mdi->subWindowList().isEmpty())
        return;
    // The active sub-window can be null, for instance when the main window has lost the focus. The
    // current one is tried next, and at last the most recently activated, which stands at the end
    // of the history list.
    QMdiSubWindow *sub = mdi->activeSubWindow() ? mdi->activeSubWindow() : mdi->currentSubWindow();
    if (!sub)
        sub = mdi->subWindowList(QMdiArea::ActivationHistoryOrder).constLast();
    sub->close();
}

void TfrmMain::rebuildWindowList()
{
    // The old actions are taken out of the menu at once but deleted later, so that an action whose
    // signal is still being handled is not destroyed under it.
    for (QAction *a : windowListActions) {
        nwindows->removeAction(a);
        a->deleteLater();
    }
    windowListActions.clear();
    // Creation order is also the activation order set in the constructor, so the numbers in the
    // menu follow the order in which F4 and F6 step.
    const QList<QMdiSubWindow *> windows = mdi->subWindowList(QMdiArea::CreationOrder);
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow *sub = windows[i];
        QAction *a = nwindows->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
        a->setCheckable(true);
        a->setChecked(sub == mdi->activeSubWindow());
        // The window may be closed between building the list and the click, so the action holds a
        // guarded pointer and then does nothing.
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)]() {
            if (sub)
                ActivateChildWindow(sub); // over a window of its own brought in front from this list
        });
        windowListActions << a;
    }
    // The program's windows of their own (a report's detail window), which may stand behind
    // the main window where no window manager brings them back.
    QWidgetList own;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && w->property("HelpKeyword").toString() == kFunctionKeyword)
            own << w;
    // Qt gives top-level widgets in no particular order, so they are sorted by title to keep the
    // menu steady between openings.
    std::sort(own.begin(), own.end(), [](const QWidget *a, const QWidget *b) { return a->windowTitle() < b->windowTitle(); });
    for (int i = 0; i < own.size(); ++i) {
        // Numbering goes on after the child windows: with three of them, the first window of this
        // group gets number 4.
        QAction *a = nwindows->addAction(QStringLiteral("&%1 %2").arg(windows.size() + i + 1).arg(own[i]->windowTitle()));
        connect(a, &QAction::triggered, this, [w = QPointer<QWidget>(own[i])]() { BringWindowForward(w); });
        windowListActions << a;
    }
}

// ---------------------------------------------------------------------------------------
// Window, status bar, pictures, help

void TfrmMain::fitNoticeTitles()
{
    // A quarter of the window's width, rounded: 256 at 1024. The labels are null until the pages
    // are built, and resize events arrive before that, hence the test.
    const int w = int(std::lround(width() / 4.0));
    for (QLabel *t : mtitle)
        if (t)
            t->setFixedWidth(w);
}

void TfrmMain::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    fitNoticeTitles();
    // Widens the window again when it gets narrower than 920. The nested resize event sees exactly
    // 920 and stops there, so this does not loop.
    if (width() < 920)
        resize(920, height());
}

void TfrmMain::closeEvent(QCloseEvent *e)
{
    // Stays false if FormCloseQuery throws, so an error during the questions keeps the program
    // open. An error in FormClose is reported too, but no longer prevents closing.
    bool close = false;
    RunReported([&] { close = FormCloseQuery(); });
    if (!close) {
        e->ignore();
        return;
    }
    RunReported([&] { FormClose(); });
    e->accept();
}

void TfrmMain::mshowstautsbarClick()
{
    // isHidden reads the bar's own flag, so this line toggles it. The new state is saved at once
    // as "1" or "0", and AfterLogin reads it at the next start.
    SB->setVisible(SB->isHidden());
    WriteIniValue(SettingsFile(), QStringLiteral("FORMSHOW"), QStringLiteral("SHOWSTATUSBAR"),
                  SB->isHidden() ? QStringLiteral("0") : QStringLiteral("1"));
}

void TfrmMain::changePicture(TImage *image, const QString &storedName)
{
    RunReported([&] {
        // Permission 0 is for administrators only, so other users cannot replace the pictures
        // although every user can double-click them.
        if (!CheckPermission(0))
            return;
        const QString file = ChooseOpenFile(QStringLiteral("打开"), ProgramFolder(), QStringLiteral("PNG格式 (*.PNG *.png)"));
        if (file.isEmpty() || !QFileInfo::exists(file))
            return;
        // The file is decoded into the control first. If that fails, the old picture remains and
        // nothing is stored.
        if (!image->LoadFromFile(file)) {
            MessageError(QStringLiteral("无法读取图片文件：") + file);
            return;
        }
        if (!StoreImage(storedName, image))
            MessageWarning(QStringLiteral("图片【") + storedName + QStringLiteral("】保存失败！"));
    });
}

void TfrmMain::ilogoDblClick() { changePicture(ilogo, kLogoName); }

void TfrmMain::APDblClick(int index) { changePicture(AP[index], QString::fromLatin1(kPages[index].picture)); }

void TfrmMain::nhelpfileClick()
{
    const QString file = ProgramFolder() + QStringLiteral("help.chm");
    // The missing file is checked first, so the user learns whether the help is absent or just
    // cannot be opened by the desktop.
    if (!QFileInfo::exists(file))
        MessageInfo(QStringLiteral("没有找到帮助文档：") + file);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
        MessageInfo(QStringLiteral("无法打开帮助文档：") + file);
}

void TfrmMain::ncalcClick()
{
    // The first installed program of the list is started and the search ends there, even if
    // starting it fails; the next one is not tried then.
    for (const char *name : kCalculators) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty()) {
            if (!QProcess::startDetached(program, {}))
                MessageInfo(QStringLiteral("无法启动计算器：") + program);
            return;
        }
    }
    // Reached only when none is installed. The message names all the candidates, taken from the
    // same list, so a new one needs to be added in just one place.
    QStringList names;
    for (const char *name : kCalculators)
        names << QString::fromLatin1(name);
    MessageInfo(QStringLiteral("没有找到计算器程序。请安装其中一个：") + names.join(QStringLiteral("、")));
}

} // namespace norix
