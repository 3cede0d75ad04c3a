// The numbered rows as they are drawn, rendered into an image.
#include "player/principal/RowText.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Draws one row 200 by 13 on white with black text, as a list prepares it.
QImage Render(const QString& text, bool playing, const QString& length)
{
    QImage image(200, 13, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackground(Qt::white);
    DesenhaLinhaNumerada(painter, image.rect(), text, playing, length, {Qt::black, Qt::yellow});
    return image;
}

int Count(const QImage& image, QRgb colour, int fromX = 0)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = fromX; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

}  // namespace

TEST(RowDrawing, RowsAreNumberedFromOne)
{
    EXPECT_EQ(TextoDaLinha(0, "a.mp3"), "1  a.mp3");
    EXPECT_EQ(TextoDaLinha(41, "http://x/y"), "42  http://x/y");
}

TEST(RowDrawing, ThePlayingRowTakesThePlayingColoursAndItsLength)
{
    const QImage normal = Render("3  Banda - Faixa.mp3", false, QString());
    EXPECT_EQ(Count(normal, qRgb(255, 255, 0)), 0);
    EXPECT_GT(Count(normal, qRgb(255, 255, 255)), 200 * 13 / 2);

    const QImage playing = Render("3  Banda - Faixa.mp3", true, "03:45");
    EXPECT_EQ(Count(playing, qRgb(255, 255, 255)), 0) << "the whole row takes the playing background";
    EXPECT_GT(Count(playing, qRgb(255, 255, 0)), 0);
    // The length is written from 70 pixels before the right edge.
    EXPECT_GT(Count(playing, qRgb(255, 255, 0), 200 - 70), 0);
    const QImage withoutLength = Render("3  B", true, QString());
    EXPECT_EQ(Count(withoutLength, qRgb(255, 255, 0), 200 - 70), 0);
}
