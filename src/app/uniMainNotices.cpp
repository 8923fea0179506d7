// Tips in the status bar and the notice boards of the function pages.
#include "app/uniMain.h"
#include "core/uniFunctionIni.h"
#include "core/uniType.h"
#include "documents/core/NoticeStore.h"
#include "platform/Messages.h"
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace norix {

void TfrmMain::TimerHintTimer()
{
    if (SB->isHidden())
        return;
    try {
        SBPanel[2]->setText(RandomTip().trimmed());
    } catch (...) {
        // a tip that cannot be read leaves the panel as it is until the next minute
    }
}

void TfrmMain::GONGGAOTimer()
{
    if (SysParas.SHOWMAINGG == QLatin1String("1"))
        RunReported([this] { ShowNextNotice(); });
}

void TfrmMain::newClick(int index)
{
    newButton[index]->setEnabled(false);
    newButton[index]->setProperty("position", 0);
    RunReported([this] { ShowNextNotice(); });
    newButton[index]->setEnabled(true);
}

void TfrmMain::nextClick(int index)
{
    nextButton[index]->setEnabled(false);
    RunReported([this] { ShowNextNotice(); });
    nextButton[index]->setEnabled(true);
}

// The board of the active page moves on to its next notice addressed to the signed-in user;
// its position is kept in the page's 上一条 button.
void TfrmMain::ShowNextNotice()
{
    const int page = APC ? APC->currentIndex() : -1;
    if (page < 0 || page > 4)
        return;
    mtitle[page]->clear();
    mcontent[page]->clear();
    mcontent[page]->setToolTip(QString());
    const TBoardStep step = NextBoardNotice(SysParas.UserID.toInt(), newButton[page]->property("position").toInt());
    mtitle[page]->setText(step.caption);
    mcontent[page]->setText(step.content);
    newButton[page]->setProperty("position", step.position);
    mcontent[page]->setToolTip(mcontent[page]->text());
}

} // namespace norix
