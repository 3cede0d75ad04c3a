#pragma once
// The numbered rows of the player's lists, as pure functions a test can render into an image.

#include <QColor>
#include <QString>

class QPainter;
class QRect;

// "n  name": the row's number counted from 1, two blanks, and what the row shows.
QString TextoDaLinha(int row, const QString& shown);

struct CorDaLinha {
    QColor fundo;  // background of the playing row
    QColor texto;  // text of the playing row
};

// Draws a row on a painter prepared with the list's font and the row's normal or highlight
// colours. The playing row takes the playing colours and bold; `length`, when not empty, is
// written in brackets 70 pixels before the row's right edge.
void DesenhaLinhaNumerada(QPainter& painter, const QRect& rect, const QString& text, bool playing,
                          const QString& length, const CorDaLinha& playingColours);
