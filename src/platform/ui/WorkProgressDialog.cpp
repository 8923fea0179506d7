#include "platform/ui/WorkProgressDialog.h"
#include "core/NorixError.h"
#include "platform/Messages.h"
#include <QApplication>
#include <QCloseEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

namespace norix {

namespace {

TWorkProgressDialog *running = nullptr;

// A progress dialog that closes only with its work, and has a "取消" button only where the
// work may be stopped. 取消 (or Esc, or closing it) asks the work to stop: the dialog then
// stays, saying that the work is being stopped, until the work has ended.
class WorkBox final : public QProgressDialog {
public:
    explicit WorkBox(QWidget *parent) : QProgressDialog(parent)
    {
        // (QProgressDialog's own answer to 取消 hides it at once, the work still running)
        disconnect(this, SIGNAL(canceled()), this, nullptr);
        connect(this, &QProgressDialog::canceled, this, [this] { askStop(); });
    }
    void reject() override { askStop(); }
    void setCanStop(bool can)
    {
        canStop = can && !stopAsked;
        if (canStop)
            setCancelButtonText(QStringLiteral("取消"));
        else
            setCancelButton(nullptr);
    }
    bool StopAsked() const { return stopAsked; }
    static inline const QString kStopping = QStringLiteral("正在取消……");

protected:
    void closeEvent(QCloseEvent *e) override
    {
        e->ignore();
        askStop();
    }

private:
    void askStop()
    {
        if (!canStop)
            return;
        stopAsked = true;
        canStop = false;
        // (taken away later: the click that asks is still running in it)
        if (auto *button = findChild<QPushButton *>())
            button->setEnabled(false);
        setLabelText(kStopping);
    }
    bool canStop = false;
    bool stopAsked = false;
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
    if (canStop && dialog && static_cast<WorkBox *>(dialog.data())->StopAsked())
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
        dialog->setLabelText(static_cast<WorkBox *>(dialog.data())->StopAsked() ? WorkBox::kStopping
                                                                                 : what.isEmpty() ? title : what);
    if (total <= 0) {
        bar->setRange(0, 0);
        return;
    }
    bar->setRange(0, kBarSteps);
    bar->setValue(int(std::clamp<qint64>(done * kBarSteps / total, 0, kBarSteps)));
}

} // namespace norix
