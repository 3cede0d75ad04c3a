#pragma once
// The windows' font. The layout was drawn for Tahoma; when the system lacks it, the free Tahoma
// of Debian's fonts-wine is taken from its folder, so captions fit the places they were given.

#include <QFont>

namespace platform {

// Tahoma at the given pixel size (the nearest system font when no Tahoma can be found).
QFont tahoma(int pixelSize, bool bold = false);

}  // namespace platform
