/*
 * Gives the platform layer's messages and file prompts their Qt widgets. InstallWidgetSeams fills
 * a MessageSink and a FileDialogHooks with lambdas and hands each over. The lambdas capture
 * nothing and look up the active window at every call, so the window in front at that moment
 * becomes the parent.
 */
#include "platform/ui/WidgetSeams.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace norix {

namespace {
QMessageBox::Icon boxIcon(int icon)
{
    switch (icon) {
    case MsgError: return QMessageBox::Critical;
    case MsgWarning: return QMessageBox::Warning;
    case MsgInfo: return QMessageBox::Information;
    case MsgQuestion: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}
// A message stands over the middle of the window it speaks for, kept on its screen. The
// position is set, not left to the window manager, which may put it in a corner (over a
// window without a frame, such as the login).
void placeOverParent(QMessageBox &box)
{
    const QWidget *parent = box.parentWidget();
    if (!parent || !parent->isVisible())
        return;
    // An unshown box does not yet have the size of its content, and the centring below needs it.
    box.adjustSize();
    const QRect over = parent->window()->frameGeometry();
    QRect at(QPoint(), box.size());
    at.moveCenter(over.center());
    if (const QScreen *screen = parent->screen()) {
        const QRect room = screen->availableGeometry();
        // On a screen spanning 0 to 1919, a box 400 wide centred to start at 1700 is moved back to
        // 1519. For a box wider than the screen, qMax keeps the upper limit from falling below the
        // lower, so its left edge stays visible.
        at.moveLeft(qBound(room.left(), at.left(), qMax(room.left(), room.right() - at.width())));
        at.moveTop(qBound(room.top(), at.top(), qMax(room.top(), room.bottom() - at.height())));
    }
    box.move(at.topLeft());
}

} // namespace

void InstallWidgetSeams()
{
    MessageSink sink;
    sink.show = [](const QString &text, int icon, const QString &caption) {
        QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
        placeOverParent(box);
        RunModal(&box);
    };
    sink.ask = [](const QString &text, int icon, const QString &caption) {
        QMessageBox box(boxIcon(icon), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
        QPushButton *yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        placeOverParent(box);
        RunModal(&box);
        // Closing the box without pressing yes counts as no.
        return box.clickedButton() == yes;
    };
    SetMessageSink(sink);

    FileDialogHooks hooks;
    hooks.openFile = [](const QString &caption, const QString &dir, const QString &filter) {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
    };
    hooks.saveFile = [](const QString &caption, const QString &dir, const QString &filter) {
        // An existing file's name comes back without a question about replacing it, so that
        // question is left to the caller. Cancelling gives an empty string.
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    hooks.folder = [](const QString &caption, const QString &dir) {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
    };
    SetFileDialogHooks(hooks);
}

} // namespace norix
