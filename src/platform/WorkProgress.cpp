/*
 * Connects long-running work to whatever displays its progress, through one shared pointer that
 * this code does not own. With none set, reports do nothing and the work goes on.
 */
#include "platform/WorkProgress.h"
#include <chrono>

namespace norix {

namespace {
WorkProgressShown *shownProgress = nullptr;
// A count, not a flag, so a nested WorkGoesOn does not end the pumping state of the outer one.
int pumping = 0;
std::function<qint64()> clockGiven;
} // namespace

qint64 WorkClockMs()
{
    using namespace std::chrono;
    if (clockGiven)
        return clockGiven();
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// An empty function makes WorkClockMs fall back to the steady clock.
void SetWorkClock(std::function<qint64()> clock) { clockGiven = std::move(clock); }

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
