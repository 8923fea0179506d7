#include "platform/WorkProgress.h"

namespace norix {

namespace {
WorkProgressShown *shownProgress = nullptr;
int pumping = 0;
} // namespace

WorkProgressShown *ShownWorkProgress() { return shownProgress; }

void SetShownWorkProgress(WorkProgressShown *shown) { shownProgress = shown; }

void WorkStep(const QString &what, qint64 done, qint64 total)
{
    if (shownProgress)
        shownProgress->Show(what, done, total);
}

bool WorkGoesOn()
{
    if (!shownProgress)
        return true;
    ++pumping;
    const bool goesOn = shownProgress->Pump();
    --pumping;
    return goesOn;
}

void WorkStoppable(bool can)
{
    if (shownProgress)
        shownProgress->SetStoppable(can);
}

bool WorkPumping() { return pumping > 0; }

} // namespace norix
