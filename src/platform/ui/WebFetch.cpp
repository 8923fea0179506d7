#include "platform/ui/WebFetch.h"
#include "platform/ProgramLog.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <dlfcn.h>

namespace norix {

namespace {

// Beside the program first (where it is installed), then where the build put it (the tests
// run from a folder of their own).
QStringList modulePlaces()
{
    QStringList places{QCoreApplication::applicationDirPath() + QStringLiteral("/norix-web.so")};
    const QString built = QString::fromUtf8(NORIX_WEB_MODULE_BUILT);
    if (!places.contains(built))
        places << built;
    return places;
}

MakeWebFetchFn openModule(QString *tried)
{
    for (const QString &place : modulePlaces()) {
        if (!QFileInfo::exists(place))
            continue;
        *tried = place;
        // Never closed: the fetchers made stay in use until the program ends.
        void *handle = ::dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            LogProgramLine(QStringLiteral("dlopen %1: %2").arg(place, QString::fromLocal8Bit(::dlerror())));
            return nullptr;
        }
        auto make = reinterpret_cast<MakeWebFetchFn>(::dlsym(handle, kMakeWebFetchName));
        if (!make)
            LogProgramLine(QStringLiteral("dlsym %1 %2").arg(place, QLatin1String(kMakeWebFetchName)));
        return make;
    }
    *tried = modulePlaces().constFirst();
    LogProgramLine(QStringLiteral("no module: %1").arg(modulePlaces().join(QStringLiteral(", "))));
    return nullptr;
}

} // namespace

std::unique_ptr<TWebFetch> OpenWebFetch(QString *why)
{
    static QString tried;
    static const MakeWebFetchFn make = openModule(&tried);
    if (make)
        return std::unique_ptr<TWebFetch>(make());
    if (why)
        *why = QStringLiteral("无法载入联网所需的程序文件：") + tried + QStringLiteral("。请重新安装程序。");
    return nullptr;
}

} // namespace norix
