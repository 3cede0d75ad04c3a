#pragma once
// The windows' font. The layout was drawn for Tahoma; when the system lacks it, the free Tahoma
// of Debian's fonts-wine is taken from its folder, so captions fit the places they were given.

#include <QFont>

namespace platform {

// Tahoma at the given pixel size (the nearest system font when no Tahoma can be found).
QFont tahoma(int pixelSize, bool bold = false);

// How far the accents of capital letters rise above the font's ascent, in whole pixels: a text
// drawn at the top of its box needs that much room above it to keep them (the Tahoma of
// fonts-wine declares an ascent that ends below them).
int accentRoom(const QFont& font);

}  // namespace platform
