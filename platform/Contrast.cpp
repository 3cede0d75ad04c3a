/*
 * Measures contrast as a ratio of two luminances, each a weighted sum of the colour's linearised
 * channels, and readableTextOn uses that ratio to choose a text colour.
 */
#include "platform/Contrast.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double ReadableText = 4.5;

double luminance(const QColor& c)
{
    const auto channel = [](int value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps the divisor above zero; black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableTextOn(const QColor& fill, const QColor& preferred)
{
    if (preferred.isValid() && contrastRatio(fill, preferred) >= ReadableText)
        return preferred;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // A tie goes to black.
    return contrastRatio(fill, black) >= contrastRatio(fill, white) ? black : white;
}

}  // namespace platform
