#pragma once
// How well two colours stand apart, measured as the accessibility guidelines do, and the choice
// of a text colour that can be read on a given fill.

#include <QColor>

namespace platform {

// 1 (the same lightness) to 21 (black and white).
double contrastRatio(const QColor& a, const QColor& b);

// `preferred` when it can be read on `fill`; otherwise black or white, whichever stands out more.
QColor readableTextOn(const QColor& fill, const QColor& preferred);

}  // namespace platform
