#pragma once
// The player's pictures, drawn as vector shapes into whatever rectangle they get, so buttons
// stay sharp at any pixel density.

#include "platform/SpeedButton.h"

#include <QIcon>

namespace platform::glyphs {

Glyph play();
Glyph pause();
Glyph stop();
Glyph previous();
Glyph next();
Glyph alwaysOnTop();
Glyph record();
// The picture of the main menu: the program's badge with a small menu mark.
Glyph menu();
// The program's icon (tray, window) at the usual sizes.
QIcon programIcon();

}  // namespace platform::glyphs
