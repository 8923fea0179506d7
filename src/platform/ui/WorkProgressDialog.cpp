#include "platform/ui/WorkProgressDialog.h"
#include "core/NorixError.h"
#include "platform/Messages.h"
#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <algorithm>

namespace norix {

namespace {

TWorkProgressDialog *running = nullptr;

// A progress dialog that closes only through its "取消" button, and has none where the
// work cannot be stopped.
class WorkBox final : public QProgressDialog {
public:
    explicit WorkBox(QWidget *parent) : QProgressDialog(parent) {}
    void reject() override
    {
        if (canStop)
            cancel();
    }
    void setCanStop(bool can)
    {
        canStop = can;
        if (can)
            setCancelButtonText(QStringLiteral("取消"));
        else
            setCancelButton(nullptr);
    }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        e->ignore();
        if (canStop)
            cancel();
    }

private:
    bool canStop = false;
};

// The bar's steps: a total of any size is shown in thousandths.
constexpr int kBarSteps = 1000;

} // namespace

TWorkProgressDialog::TWorkProgressDialog(QWidget *p, const QString &t, bool stop)
    : parent(p), title(t), canStop(stop)
{
    if (running) {
        MessageInfo(QStringLiteral("正在进行：%1，请等它完成后再试。").arg(running->title));
        return;
    }
    started = true;
    running = this;
    before = ShownWorkProgress();
    SetShownWorkProgress(this);
    startedAt = WorkClockMs();
}

TWorkProgressDialog::TWorkProgressDialog(QProgressBar *ownBar, const QString &t)
    : TWorkProgressDialog(ownBar, t, false)
{
    bar = ownBar;
    onOwnBar = true;
}

TWorkProgressDialog::~TWorkProgressDialog()
{
    if (!started)
        return;
    SetShownWorkProgress(before);
    running = nullptr;
    delete dialog.data();
}

QProgressDialog *TWorkProgressDialog::Dialog() const { return dialog.data(); }

bool TWorkProgressDialog::Run(const std::function<void()> &work)
{
    if (!started)
        return false;
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        if (!stopped)
            MessageError(ErrorText(e));
    }
    return false;
}

void TWorkProgressDialog::Show(const QString &w, qint64 d, qint64 t)
{
    what = w;
    done = d;
    total = t;
    if (dialog || onOwnBar)
        update();
}

bool TWorkProgressDialog::Pump()
{
    // A turn asked for from inside a turn (a paint that reports) does nothing.
    if (pumping || !started)
        return !stopped;
    pumping = true;
    if (!dialog && !onOwnBar && WorkClockMs() - startedAt >= kShowAfterMs)
        showDialog();
    // No timer runs meanwhile: what a timer starts may use the database, which is busy with
    // the work. With the dialog shown (and modal), the user's input reaches only it.
    QApplication::processEvents(dialog ? QEventLoop::X11ExcludeTimers
                                       : QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
    if (canStop && stoppableNow && dialog && dialog->wasCanceled())
        stopped = true;
    pumping = false;
    return !stopped;
}

void TWorkProgressDialog::SetStoppable(bool can)
{
    stoppableNow = can;
    if (canStop && dialog && !stopped)
        static_cast<WorkBox *>(dialog.data())->setCanStop(can);
}

void TWorkProgressDialog::showDialog()
{
    auto *box = new WorkBox(parent);
    box->setWindowTitle(title);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAutoReset(false);
    box->setAutoClose(false);
    box->setMinimumDuration(0);
    box->setMinimumWidth(360);
    box->setCanStop(canStop && stoppableNow);
    // The bar is set directly: the dialog's own setValue runs every event, timers included,
    // when the dialog is modal.
    bar = new QProgressBar(box);
    box->setBar(bar);
    dialog = box;
    update();
    box->show();
}

void TWorkProgressDialog::update()
{
    if (!bar)
        return;
    if (dialog)
        dialog->setLabelText(what.isEmpty() ? title : what);
    if (total <= 0) {
        bar->setRange(0, 0);
        return;
    }
    bar->setRange(0, kBarSteps);
    bar->setValue(int(std::clamp<qint64>(done * kBarSteps / total, 0, kBarSteps)));
}

} // namespace norix
