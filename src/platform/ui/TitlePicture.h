#pragma once
// The title picture behind a window's title bar (resource/<name> of the program folder): an
// administrator replaces it by double-clicking the title bar.
#include <QString>

namespace norix {

// The refusal for anyone but an administrator, then the choice of a JPEG file, which is
// copied over resource/<name>. True when the picture was replaced; false when refused or
// nothing was chosen. A failed copy throws NorixError.
bool ReplaceTitlePicture(const QString &name);

} // namespace norix
