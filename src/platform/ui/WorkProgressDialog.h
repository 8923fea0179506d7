#pragma once
// Long work shown while it runs: a progress dialog over the program's windows saying what is
// being done and how far, the windows painting meanwhile, a "取消" button only where
// stopping loses nothing; once clicked the dialog says "正在取消……" until the work has
// ended. The work runs on the main thread as before; the routine doing it
// reports through platform/WorkProgress (WorkStep, WorkGoesOn, LongWorkPump for SQLite's
// long statements), which this dialog answers while it lives. The dialog shows itself only
// when the work lasts past a moment. One long work at a time: while one runs, another does
// not start.
#include "platform/WorkProgress.h"
#include <QPointer>
#include <functional>

class QWidget;
class QProgressBar;
class QProgressDialog;

namespace norix {

class TWorkProgressDialog final : public WorkProgressShown {
public:
    // title: the work's name ("数据备份"); canStop: stopping it loses nothing.
    TWorkProgressDialog(QWidget *parent, const QString &title, bool canStop);
    // The progress on a bar of the window's own (its status bar) instead of a dialog: the
    // window paints meanwhile but takes no input, and the work cannot be stopped.
    TWorkProgressDialog(QProgressBar *ownBar, const QString &title);
    ~TWorkProgressDialog() override;
    TWorkProgressDialog(const TWorkProgressDialog &) = delete;
    TWorkProgressDialog &operator=(const TWorkProgressDialog &) = delete;

    // False (after a message saying which work runs) when other long work is running: this
    // one must not start.
    bool Started() const { return started; }
    // True once the user stopped the work.
    bool Stopped() const { return stopped; }
    // Runs the work (when Started): an error it raises goes to the error box (RunReported),
    // unless the user stopped it, which the caller says in its own words. True when the work
    // ran to its end (whatever was clicked meanwhile).
    bool Run(const std::function<void()> &work);
    // The dialog once it shows (nullptr before), for tests.
    QProgressDialog *Dialog() const;

    void Show(const QString &what, qint64 done, qint64 total) override;
    bool Pump() override;
    // Takes 取消 away while a step that cannot be stopped runs, and brings it back after.
    void SetStoppable(bool can) override;

    // How long the work runs before the dialog shows.
    static constexpr int kShowAfterMs = 300;

private:
    void showDialog();
    void update();
    QPointer<QWidget> parent;
    QString title;
    QString what;
    qint64 done = 0;
    qint64 total = 0;
    bool canStop = false;
    bool stoppableNow = true; // the step now running may be stopped
    bool started = false;
    bool stopped = false;
    bool pumping = false;
    qint64 startedAt = 0; // WorkClockMs()
    QPointer<QProgressDialog> dialog;
    QPointer<QProgressBar> bar;
    bool onOwnBar = false;
    WorkProgressShown *before = nullptr;
};

} // namespace norix
