#pragma once
// Every modal run of a dialog goes through RunModal, so a test can replace it (fill the
// dialog's fields and accept it, or record that it was shown) without an event loop.
#include <QDialog>
#include <functional>

namespace norix {

using ModalRunner = std::function<int(QDialog *)>;

int RunModal(QDialog *dialog);
// Replaces the runner; an empty runner goes back to QDialog::exec().
void SetModalRunner(const ModalRunner &runner);

} // namespace norix
