#include "platform/WindowFont.h"

#include <QFile>
#include <QFontDatabase>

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

}  // namespace platform
