#include "platform/ui/WidgetSeams.h"
#include "platform/FileDialogs.h"
#include "platform/Messages.h"
#include "platform/ui/ModalRun.h"
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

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
} // namespace

void InstallWidgetSeams()
{
    MessageSink sink;
    sink.show = [](const QString &text, int icon, const QString &caption) {
        QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, QApplication::activeWindow());
        RunModal(&box);
    };
    sink.ask = [](const QString &text, int icon, const QString &caption) {
        QMessageBox box(boxIcon(icon), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
        QPushButton *yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
        box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        RunModal(&box);
        return box.clickedButton() == yes;
    };
    SetMessageSink(sink);

    FileDialogHooks hooks;
    hooks.openFile = [](const QString &caption, const QString &dir, const QString &filter) {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, dir, filter);
    };
    hooks.saveFile = [](const QString &caption, const QString &dir, const QString &filter) {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, dir, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    hooks.folder = [](const QString &caption, const QString &dir) {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, dir);
    };
    SetFileDialogHooks(hooks);
}

} // namespace norix
