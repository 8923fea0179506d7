// Tips in the status bar and the notice boards of the function pages.
#include "app/uniMain.h"
#include "core/uniFunctionIni.h"
#include "core/uniType.h"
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
        ShowNextNotice();
}

void TfrmMain::newClick(int index)
{
    newButton[index]->setEnabled(false);
    newButton[index]->setProperty("position", 0);
    ShowNextNotice();
    newButton[index]->setEnabled(true);
}

void TfrmMain::nextClick(int index)
{
    nextButton[index]->setEnabled(false);
    ShowNextNotice();
    nextButton[index]->setEnabled(true);
}

// The board of the active page moves on to its next notice. The notices come with the
// documents-and-notices work; until then the board stays empty.
void TfrmMain::ShowNextNotice()
{
    const int page = APC->currentIndex();
    if (page < 0 || page > 4)
        return;
    mtitle[page]->clear();
    mcontent[page]->clear();
    mcontent[page]->setToolTip(mcontent[page]->text());
}

} // namespace norix
