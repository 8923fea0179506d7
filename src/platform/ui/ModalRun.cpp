/*
 * Holds one process-wide runner that takes over RunModal while it is set; otherwise the dialog
 * runs its own exec().
 */
#include "platform/ui/ModalRun.h"

namespace norix {
namespace {
ModalRunner &runnerRef()
{
    static ModalRunner r;
    return r;
}
} // namespace

int RunModal(QDialog *dialog)
{
    if (runnerRef())
        return runnerRef()(dialog);
    return dialog->exec();
}

void SetModalRunner(const ModalRunner &runner) { runnerRef() = runner; }

} // namespace norix
