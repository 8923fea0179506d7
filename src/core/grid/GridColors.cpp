/*
 * Holds the table of basic colour names and looks a colour up in it. BasicColorByName walks the
 * list that BasicColors hands out, so a name added there is found without further change.
 */
#include "core/grid/GridColors.h"

namespace norix {

const QList<TNamedColor> &BasicColors()
{
    // Built at the first call and kept for the life of the program, so the reference handed out
    // stays valid.
    static const QList<TNamedColor> colors = {
        {QStringLiteral("Black"), TGridColor::Rgb(0x00, 0x00, 0x00)},
        {QStringLiteral("Maroon"), TGridColor::Rgb(0x80, 0x00, 0x00)},
        {QStringLiteral("Green"), TGridColor::Rgb(0x00, 0x80, 0x00)},
        {QStringLiteral("Olive"), TGridColor::Rgb(0x80, 0x80, 0x00)},
        {QStringLiteral("Navy"), TGridColor::Rgb(0x00, 0x00, 0x80)},
        {QStringLiteral("Purple"), TGridColor::Rgb(0x80, 0x00, 0x80)},
        {QStringLiteral("Teal"), TGridColor::Rgb(0x00, 0x80, 0x80)},
        {QStringLiteral("Gray"), TGridColor::Rgb(0x80, 0x80, 0x80)},
        {QStringLiteral("Silver"), TGridColor::Rgb(0xC0, 0xC0, 0xC0)},
        {QStringLiteral("Red"), TGridColor::Rgb(0xFF, 0x00, 0x00)},
        {QStringLiteral("Lime"), TGridColor::Rgb(0x00, 0xFF, 0x00)},
        {QStringLiteral("Yellow"), TGridColor::Rgb(0xFF, 0xFF, 0x00)},
        {QStringLiteral("Blue"), TGridColor::Rgb(0x00, 0x00, 0xFF)},
        {QStringLiteral("Fuchsia"), TGridColor::Rgb(0xFF, 0x00, 0xFF)},
        {QStringLiteral("Aqua"), TGridColor::Rgb(0x00, 0xFF, 0xFF)},
        {QStringLiteral("White"), TGridColor::Rgb(0xFF, 0xFF, 0xFF)},
    };
    return colors;
}

std::optional<TGridColor> BasicColorByName(const QString &name)
{
    // " red " is trimmed to "red" and matches "Red"; an empty text matches no name and gives
    // nullopt.
    const QString n = name.trimmed();
    for (const TNamedColor &c : BasicColors())
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return c.color;
    return std::nullopt;
}

} // namespace norix
