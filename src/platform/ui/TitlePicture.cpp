#include "platform/ui/TitlePicture.h"
#include "core/NorixError.h"
#include "core/uniFunctionPerm.h"
#include "platform/FileDialogs.h"
#include "platform/ProgramFolder.h"
#include <QDir>
#include <QFile>

namespace norix {

bool ReplaceTitlePicture(const QString &name)
{
    if (!CheckPermission(0))
        return false;
    const QString file = ChooseOpenFile(QString(), QString(), QStringLiteral("JPG图片格式 (*.jpg *.JPG)"));
    if (file.isEmpty() || !QFile::exists(file))
        return false;
    const QString folder = ProgramFolder() + QStringLiteral("resource/");
    QDir().mkpath(folder);
    const QString target = folder + name;
    if (QFile::exists(target)) {
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        QFile::remove(target);
    }
    if (!QFile::copy(file, target))
        throw NorixError(QStringLiteral("无法复制图片到 ") + target);
    return true;
}

} // namespace norix
