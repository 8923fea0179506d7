/*
 * Passes each file or folder choice on to one process-wide set of callbacks; a callback that is
 * not installed gives an empty text, the same answer as a cancelled dialog.
 */
#include "platform/FileDialogs.h"

namespace norix {
namespace {
FileDialogHooks &hooksRef()
{
    // Built on first use, so it exists before the first hook is set or read.
    static FileDialogHooks h;
    return h;
}
} // namespace

void SetFileDialogHooks(const FileDialogHooks &hooks) { hooksRef() = hooks; }
FileDialogHooks CurrentFileDialogHooks() { return hooksRef(); }

QString ChooseOpenFile(const QString &caption, const QString &dir, const QString &filter)
{
    return hooksRef().openFile ? hooksRef().openFile(caption, dir, filter) : QString();
}
QString ChooseSaveFile(const QString &caption, const QString &dir, const QString &filter)
{
    return hooksRef().saveFile ? hooksRef().saveFile(caption, dir, filter) : QString();
}
QString ChooseFolder(const QString &caption, const QString &dir)
{
    return hooksRef().folder ? hooksRef().folder(caption, dir) : QString();
}

} // namespace norix
