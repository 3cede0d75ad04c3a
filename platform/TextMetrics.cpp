/*
 * Measures the 52 letters as one string, so the average is rounded down once and not letter by
 * letter.
 */
#include "platform/TextMetrics.h"

#include <QFont>
#include <QFontMetrics>

namespace platform {

QPoint averageCharSize(const QFont& font)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    QFontMetrics metrics(font);
    return QPoint(metrics.horizontalAdvance(letters) / 52, metrics.height());
}

}  // namespace platform
