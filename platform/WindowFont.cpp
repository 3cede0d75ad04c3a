#include "platform/WindowFont.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>

#include <cmath>

namespace platform {

namespace {

void loadTahomaOnce()
{
    static const bool loaded = [] {
        if (QFontDatabase::families().contains(QStringLiteral("Tahoma")))
            return true;
        // fonts-wine keeps its fonts out of the system's font list. Its bold face is hardly heavier
        // than the regular one, and toggle buttons show their on state in bold, so only the
        // regular face is taken and bold is drawn from it.
        const QString regular = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
        if (QFile::exists(regular))
            QFontDatabase::addApplicationFont(regular);
        return true;
    }();
    Q_UNUSED(loaded);
}

}  // namespace

QFont tahoma(int pixelSize, bool bold)
{
    loadTahomaOnce();
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

int accentRoom(const QFont& font)
{
    const QFontMetricsF metrics(font);
    // The tallest accents Portuguese, Spanish and French capitals wear.
    const QRectF ink = metrics.tightBoundingRect(QStringLiteral("ÂÊÔÁÉÍÓÚÀÃÕÑÄÖÜÅÇ"));
    return std::max(0, int(std::ceil(-ink.top() - metrics.ascent())));
}

}  // namespace platform
