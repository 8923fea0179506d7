#pragma once
// Skins: a .skn file holds a Qt style sheet applied to the whole application.
#include <QString>

namespace norix {

// Switches the skin off (plain style) or on (the loaded style sheet).
void SetSkinActive(bool active);
bool SkinActive();
// Loads a skin file; false when it cannot be read. Takes effect while the skin is on.
bool LoadSkinFile(const QString &path);

} // namespace norix
