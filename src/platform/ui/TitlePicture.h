#pragma once
// The title picture behind a window's title bar (resource/<name> of the program folder): an
// administrator replaces it by double-clicking the title bar.
#include <QString>

namespace norix {

// The picture resource/<name> as a style sheet's url("...") (quoted, so any path holds), or
// empty when there is no such picture: the caller lays it behind its title widgets.
QString TitlePictureUrl(const QString &name);

// The refusal for anyone but an administrator, then the choice of a JPEG file, which
// replaces resource/<name> whole (the old picture stays until the new one is in place).
// True when the picture was replaced; false when refused or nothing was chosen. A file that
// cannot be read or written throws NorixError, and the old picture is as it was.
bool ReplaceTitlePicture(const QString &name);

} // namespace norix
