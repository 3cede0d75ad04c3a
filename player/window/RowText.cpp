/*
 * Builds a list row's text and paints it, laying the playing row's look over whatever font and
 * colours the painter arrives with.
 */
#include "player/window/RowText.h"

#include "platform/ListBox.h"

#include <QPainter>
#include <QRect>

QString TextoDaLinha(int row, const QString& shown) { return QString::number(row + 1) + QStringLiteral("  ") + shown; }

void DesenhaLinhaNumerada(QPainter& painter, const QRect& rect, const QString& text, bool playing,
                          const QString& length, const CorDaLinha& playingColours)
{
    // The painter goes back as it came, so bold and the playing colours do not leak into the next
    // row.
    painter.save();
    if (playing) {
        QFont bold = painter.font();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(playingColours.texto);
        painter.fillRect(rect, playingColours.fundo);
    }
    // Text on an opaque background of the row's colour, from the row's top-left corner.
    painter.setBackgroundMode(Qt::OpaqueMode);
    if (playing)
        painter.setBackground(playingColours.fundo);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, platform::ListBox::shownPart(text, rect.width()));
    if (playing && !length.isEmpty()) {
        // QRect::right() is left + width - 1, hence the + 1: a row from 0, 300 wide, starts this
        // area at 230. The extra 200 keeps a long text from being cut at the row's edge.
        const QRect lengthArea(rect.right() + 1 - 70, rect.top(), 70 + 200, rect.height());
        painter.drawText(lengthArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QStringLiteral("   [") + length + QStringLiteral("]   "));
    }
    painter.restore();
}
