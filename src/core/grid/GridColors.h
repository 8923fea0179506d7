#pragma once
// The sixteen basic colour names (Black, Maroon, ... White) with their standard values.
// Header texts store a colour by one of these names.
#include "core/grid/TStringGridPlus.h"
#include <QList>
#include <QString>
#include <optional>

namespace norix {

struct TNamedColor {
    QString name; // as written: "Black", "Maroon", ...
    TGridColor color;
};

const QList<TNamedColor> &BasicColors();
// The colour of a name, trimmed and compared without regard to letter case; nullopt for
// any other text.
std::optional<TGridColor> BasicColorByName(const QString &name);

} // namespace norix
