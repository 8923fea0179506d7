#include "platform/ui/sheet/SheetLibraries.h"
#include "platform/ProgramLog.h"
#include <dlfcn.h>

namespace norix {

namespace sheetlib {
#define NORIX_SHEET_POINTER(lib, fn) decltype(&::fn) fn = nullptr;
NORIX_SHEET_FUNCTIONS(NORIX_SHEET_POINTER)
#undef NORIX_SHEET_POINTER
} // namespace sheetlib

namespace {

// The libraries' names as the loader knows them (their sonames, found when the build was set up).
constexpr const char *kLibraryFile[] = {NORIX_SONAME_XLSXWRITER, NORIX_SONAME_FREEXL, NORIX_SONAME_ZIP};
enum Library { xlsxwriter, freexl, zip };

QString loadAll()
{
    void *handle[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Never closed: the functions stay in use until the program ends.
        handle[i] = ::dlopen(kLibraryFile[i], RTLD_NOW | RTLD_LOCAL);
        if (!handle[i]) {
            LogProgramLine(QStringLiteral("dlopen %1: %2").arg(QString::fromLocal8Bit(kLibraryFile[i]),
                                                                QString::fromLocal8Bit(::dlerror())));
            return QString::fromLocal8Bit(kLibraryFile[i]);
        }
    }
    QString missing;
#define NORIX_SHEET_LOAD(lib, fn)                                                                                      \
    sheetlib::fn = reinterpret_cast<decltype(&::fn)>(::dlsym(handle[lib], #fn));                                       \
    if (!sheetlib::fn && missing.isEmpty())                                                                            \
        missing = QString::fromLocal8Bit(kLibraryFile[lib]) + QStringLiteral(" (") + QStringLiteral(#fn) +            \
                  QLatin1Char(')');
    NORIX_SHEET_FUNCTIONS(NORIX_SHEET_LOAD)
#undef NORIX_SHEET_LOAD
    if (!missing.isEmpty())
        LogProgramLine(QStringLiteral("dlsym %1").arg(missing));
    return missing;
}

} // namespace

bool LoadSheetLibraries(QString *why)
{
    // Loaded once, whichever thread asks first.
    static const QString missing = loadAll();
    if (missing.isEmpty())
        return true;
    if (why)
        *why = QStringLiteral("无法载入读写Excel文件所需的程序库：") + missing + QStringLiteral("。请重新安装程序。");
    return false;
}

} // namespace norix
