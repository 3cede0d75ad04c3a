// The numbered rows as they are drawn, rendered into an image.
#include "player/window/RowText.h"

#include "platform/ListBox.h"

#include <QFont>
#include <QImage>
#include <QPaintEngine>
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

// A device that draws nothing and counts the characters of the text it is handed.
class TextCounter : public QPaintDevice {
public:
    qsizetype characters() const { return engine_.characters; }
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 200;
        case PdmHeight: return 13;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    struct Engine : QPaintEngine {
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { characters += item.text().size(); }
        Type type() const override { return User; }
        qsizetype characters = 0;
    };
    mutable Engine engine_;
};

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

// A playlist line of millions of characters: laying the whole of it out on every repaint held the
// window for as long as the line is long, to show the few dozen characters a row has room for. The
// list measured it whole too, and gave its rows that width.
TEST(RowDrawing, AnEnormousRowHandsThePainterOnlyWhatTheRowCanShow)
{
    platform::ListBox list;
    list.Items().add(QStringLiteral("a.mp3"));
    list.Items().add(QString(1'000'000, QLatin1Char('a')));
    EXPECT_LT(list.sizeHintForIndex(list.Items().index(1)).width(), 100'000);

    const QString enormous = QStringLiteral("7  ") + QString(1'000'000, QLatin1Char('a'));
    for (const bool playing : {false, true}) {
        TextCounter device;
        QPainter painter(&device);
        painter.setFont(QFont(QStringLiteral("Tahoma")));
        DesenhaLinhaNumerada(painter, QRect(0, 0, 200, 13), enormous, playing, QStringLiteral("03:45"),
                             {Qt::black, Qt::yellow});
        painter.end();
        EXPECT_GT(device.characters(), 20) << playing;
        EXPECT_LT(device.characters(), 10'000) << playing;
    }
}
