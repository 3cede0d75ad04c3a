#pragma once
#include <QPoint>

class QFont;

namespace platform {

// Average width of the 52 letters A-Z a-z (integer division) and the text height, in pixels.
QPoint averageCharSize(const QFont& font);

}  // namespace platform
