/*
 * Keeps one style sheet and an on/off flag for the whole process, and pushes the sheet, or an
 * empty one, to the application after either changes.
 */
#include "platform/ui/Skin.h"
#include <QApplication>
#include <QFile>

namespace norix {
namespace {
struct SkinState {
    bool active = false;
    QString sheet;
};
SkinState &state()
{
    static SkinState s;
    return s;
}
void apply()
{
    // Without a QApplication nothing is applied, but the state stays for a later call.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        app->setStyleSheet(state().active ? state().sheet : QString());
}
} // namespace

void SetSkinActive(bool active)
{
    state().active = active;
    apply();
}

bool SkinActive() { return state().active; }

bool LoadSkinFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    state().sheet = QString::fromUtf8(f.readAll());
    apply();
    return true;
}

} // namespace norix
