// Draws the file-type pictures that ship beside the association tool: a page with a folded
// corner, in a colour of its kind, with the kind's name or a note on it.
// Usage: tavrino_make_icons OUTPUT_FOLDER
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

struct Picture {
    const char* file;
    QColor colour;
    const char* label;  // empty: a musical note
};

constexpr int Size = 48;

void DrawNote(QPainter& painter, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(14, 30, 9, 7));
    painter.drawEllipse(QRectF(26, 27, 9, 7));
    painter.drawRect(QRectF(21, 14, 2, 19));
    painter.drawRect(QRectF(33, 11, 2, 19));
    painter.drawPolygon(QPolygonF({QPointF(21, 14), QPointF(35, 11), QPointF(35, 15), QPointF(21, 18)}));
}

QImage Draw(const Picture& picture)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath page;
    page.moveTo(8, 3);
    page.lineTo(31, 3);
    page.lineTo(41, 13);
    page.lineTo(41, 45);
    page.lineTo(8, 45);
    page.closeSubpath();
    painter.setPen(QPen(picture.colour.darker(160), 1.5));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawPath(page);
    painter.setBrush(picture.colour.lighter(150));
    painter.drawPolygon(QPolygonF({QPointF(31, 3), QPointF(31, 13), QPointF(41, 13)}));

    if (picture.label[0] == '\0') {
        DrawNote(painter, picture.colour);
    } else {
        const QRectF band(4, 24, 40, 14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(picture.colour);
        painter.drawRoundedRect(band, 3, 3);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(band, Qt::AlignCenter, QString::fromLatin1(picture.label));
    }
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const Picture pictures[] = {
        {"icorv3.png", QColor(38, 110, 190), "ORV3"}, {"icorv3r.png", QColor(200, 90, 30), "RADIO"},
        {"icskin.png", QColor(130, 60, 170), "SKIN"}, {"icmp3.png", QColor(30, 140, 80), "MP3"},
        {"icmus.png", QColor(60, 90, 120), ""},       {"icaac.png", QColor(170, 40, 60), "AAC"},
        {"icwma.png", QColor(40, 80, 160), "WMA"},    {"icwav.png", QColor(110, 110, 40), "WAV"},
        {"icogg.png", QColor(190, 140, 20), "OGG"},
    };
    for (const Picture& picture : pictures) {
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(picture.file);
        if (!Draw(picture).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
