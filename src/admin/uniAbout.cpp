/*
 * Builds a fixed-size information box whose constructor lays out the labels and ends by calling
 * FormShow, which fills in version, user and company from SysParas. The box has no button of its
 * own: Escape, a click on its bare area or a click on a child widget closes it through accept.
 * Clicks on children arrive through an event filter that the constructor installs once the widgets
 * exist.
 */
#include "admin/uniAbout.h"
#include "core/uniType.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/FormRegistry.h"
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QVBoxLayout>

namespace norix {

TFRMABOUT::TFRMABOUT(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRMABOUT"));
    setWindowTitle(QStringLiteral("关于 - 澄犀科技"));
    setProperty("HelpKeyword", kFunctionKeyword);
    // CustomizeWindowHint with just the title hint leaves out the system menu and the close
    // button, so the box relies on the key and mouse handlers below to be closed.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    // The selectors match object names, so renaming Panel1, preg, luser or Label6 through
    // setObjectName silently drops its style.
    setStyleSheet(QStringLiteral("#Panel1 { background: white; border-bottom: 1px solid #c8d2de; }"
                                 "QLabel { font-size: 13px; }"
                                 "#preg { font-weight: bold; font-size: 14px; padding: 6px; border: 1px solid #c8d2de; }"
                                 "#luser { font-weight: bold; color: maroon; }"
                                 "#Label6 { color: green; }"));
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ilogo = new QLabel(Panel1);
    ilogo->setObjectName(QStringLiteral("ilogo"));
    ilogo->setFixedSize(96, 96);
    ilogo->setAlignment(Qt::AlignCenter);
    linfo1 = new QLabel(Panel1);
    linfo1->setObjectName(QStringLiteral("linfo1"));
    linfo2 = new QLabel(Panel1);
    linfo2->setObjectName(QStringLiteral("linfo2"));
    linfo3 = new QLabel(Panel1);
    linfo3->setObjectName(QStringLiteral("linfo3"));
    auto *info = new QVBoxLayout;
    info->addWidget(linfo1);
    info->addWidget(linfo2);
    info->addWidget(linfo3);
    auto *head = new QHBoxLayout(Panel1);
    head->setContentsMargins(12, 10, 12, 10);
    head->addWidget(ilogo);
    head->addLayout(info, 1);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setText(QStringLiteral(
        "    本系统是基于单文件数据库开发的电线行业管理系统，以送货单为中心，把送货单与销售流程、"
        "仓库存货、应收款、收入支出以及文档管理结合在一起，适合中小微型企业商户、个体户或个人使用。"));
    auto *features = new QGridLayout;
    const char *const phrases[] = {"内置几十套打印模板", "可制作任何格式打印", "快捷录入生成送货单", "兼具有仓库存货管理",
                                   "简洁实用的收支管理", "化繁就简的应收管理", "内置文档管理模块", "日程备忘事件管理"};
    // Fills two columns row by row: i = 5 lands in row 2, column 1. The bound 8 must follow the
    // length of phrases.
    for (int i = 0; i < 8; ++i) {
        auto *l = new QLabel(QStringLiteral("◆ ") + QString::fromUtf8(phrases[i]), this);
        features->addWidget(l, i / 2, i % 2);
    }
    preg = new QLabel(this);
    preg->setObjectName(QStringLiteral("preg"));
    preg->setAlignment(Qt::AlignCenter);
    luser = new QLabel(this);
    luser->setObjectName(QStringLiteral("luser"));
    Label6 = new QLabel(QStringLiteral("本系统要求的最低屏幕分辨率1024*768"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(luser);
    bottom->addStretch(1);
    bottom->addWidget(Label6);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    root->addWidget(Panel1);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 0);
    body->addWidget(Label1);
    body->addLayout(features);
    body->addWidget(preg);
    body->addLayout(bottom);
    root->addLayout(body);
    setFixedSize(520, 380);
    // A click anywhere closes the box.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // Called here and not on show, so later changes to SysParas need another call to appear.
    FormShow();
}

void TFRMABOUT::FormShow()
{
    setWindowTitle(QStringLiteral("关于 - 澄犀科技") + QStringLiteral("   (版本号 : ") + SysParas.IN_VERSION + QLatin1Char(')'));
    linfo1->setText(QStringLiteral("  系统名称: ") + SysParas.SoftName);
    linfo2->setText(QStringLiteral("  系统版本: ") + SysParas.Version);
    linfo3->setText(QStringLiteral("  使用范围: 中小微型企业商户、个体户或个人用来\n             管理送货单以及管理商品进出、收款"));
    const QString logo = ProgramFolder() + QStringLiteral("resource/logo.gif");
    // Without the file the label stays an empty 96 by 96 square and no error is raised.
    if (QFile::exists(logo)) {
        // Parented to ilogo because setMovie does not take ownership; the label then deletes the
        // movie with itself.
        auto *movie = new QMovie(logo, QByteArray(), ilogo);
        movie->setScaledSize(ilogo->size());
        ilogo->setMovie(movie);
        movie->start();
    }
    luser->setText(QStringLiteral("【") + SysParas.UserName + QStringLiteral("】"));
    preg->setText(SysParas.COMPANYNAME);
}

void TFRMABOUT::keyPressEvent(QKeyEvent *e)
{
    // Handled before QDialog sees it, since the default for Escape is reject and this box closes
    // with accept.
    if (e->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Watches the child widgets, nested ones included. Returning true stops the press there, so it
// does not travel on to mousePressEvent and call accept a second time.
bool TFRMABOUT::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Takes presses on the dialog's own surface, which the filter does not watch.
void TFRMABOUT::mousePressEvent(QMouseEvent *) { accept(); }

} // namespace norix
