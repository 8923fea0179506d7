#pragma once
// File and folder choice. The UI installs real dialogs; tests install scripted answers.
// An empty result means the user cancelled. The save dialog does not ask about replacing an
// existing file: the caller asks, once, about the name it will write (it may add an
// extension to the name chosen).
#include <QString>
#include <functional>

namespace norix {

struct FileDialogHooks {
    std::function<QString(const QString &caption, const QString &dir, const QString &filter)> openFile;
    std::function<QString(const QString &caption, const QString &dir, const QString &filter)> saveFile;
    std::function<QString(const QString &caption, const QString &dir)> folder;
};

void SetFileDialogHooks(const FileDialogHooks &hooks);
FileDialogHooks CurrentFileDialogHooks();

QString ChooseOpenFile(const QString &caption, const QString &dir = {}, const QString &filter = {});
QString ChooseSaveFile(const QString &caption, const QString &dir = {}, const QString &filter = {});
QString ChooseFolder(const QString &caption, const QString &dir = {});

} // namespace norix
