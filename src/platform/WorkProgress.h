#pragma once
// The progress of a long piece of work (a backup, a restore, a clearing, an upgrade that
// builds indexes, an import, a batch print), reported by the routine that does it to
// whatever shows it (platform/ui/WorkProgressDialog). With nothing showing it, a report
// costs next to nothing and the work cannot be stopped.
#include <QString>
#include <functional>

namespace norix {

class WorkProgressShown {
public:
    virtual ~WorkProgressShown() = default;
    // What is being done now and how far: done of total (total 0: not known).
    virtual void Show(const QString &what, qint64 done, qint64 total) = 0;
    // Lets the window paint and answer; false once the user asked to stop the work.
    virtual bool Pump() = 0;
    // Whether the work may be stopped from now on (WorkStoppable).
    virtual void SetStoppable(bool can) { (void)can; }
};

// The shower of the work now running (nullptr for none). Set by the shower itself.
WorkProgressShown *ShownWorkProgress();
void SetShownWorkProgress(WorkProgressShown *shown);

// Reports how far the work is (shown at the next turn of WorkGoesOn).
void WorkStep(const QString &what, qint64 done = 0, qint64 total = 0);
// Lets the window paint and answer; false once the user asked to stop the work.
bool WorkGoesOn();
// A step that cannot be stopped (a commit) says so before it begins, and after it that the
// work may be stopped again: meanwhile no stop is offered, so none is taken and then ignored.
void WorkStoppable(bool can);
// True while WorkGoesOn lets the window paint: what runs then must not touch the database,
// which is in the middle of the work (the data module refuses).
bool WorkPumping();

// The clock the shown progress is timed by (when the dialog comes, when a turn is due), in
// milliseconds since a fixed moment: the steady clock, or the one a test gives (null gives
// the steady clock back), so that what a test sees does not depend on how fast the machine is.
qint64 WorkClockMs();
void SetWorkClock(std::function<qint64()> clock);

} // namespace norix
