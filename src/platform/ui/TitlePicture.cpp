/*
 * Finds a title picture in the resource folder under the program folder, and lets a permitted user
 * put another JPEG in its place. The replacement reads the chosen file whole into memory before
 * anything is written to the target.
 */
#include "platform/ui/TitlePicture.h"
#include "core/NorixError.h"
#include "core/uniFunctionPerm.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"
#include <QDir>
#include <QFile>

namespace norix {

namespace {

QString pictureFolder() { return ProgramFolder() + QStringLiteral("resource/"); }

} // namespace

QString TitlePictureUrl(const QString &name)
{
    const QString file = pictureFolder() + name;
    return QFile::exists(file) ? QStringLiteral("url(\"%1\")").arg(file) : QString();
}

bool ReplaceTitlePicture(const QString &name)
{
    // Permission is checked before the file dialog opens, so a refused user never gets to choose.
    if (!CheckPermission(0))
        return false;
    const QString file = ChooseOpenFile(QString(), QString(), QStringLiteral("JPG图片格式 (*.jpg *.JPG)"));
    if (file.isEmpty() || !QFile::exists(file))
        return false;
    const QString folder = pictureFolder();
    QDir().mkpath(folder);
    const QString target = folder + name;
    // The old picture stays until the new one is whole in its place.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw NorixError(QStringLiteral("无法读取图片 ") + QDir::toNativeSeparators(file) + QStringLiteral("：") +
                         in.errorString());
    const QByteArray bytes = in.readAll();
    // readAll returns what it got even when the read breaks off, so only this check keeps a
    // truncated picture from replacing the old one.
    if (in.error() != QFileDevice::NoError)
        throw NorixError(QStringLiteral("无法读取图片 ") + QDir::toNativeSeparators(file) + QStringLiteral("：") +
                         in.errorString());
    QString error;
    if (!WriteWholeFile(target, bytes, &error))
        throw NorixError(error);
    return true;
}

} // namespace norix
