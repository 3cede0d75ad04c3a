// The program's icon draws its picture at each size the desktop asks for, and the window and the
// tray wear it.
#include "MainWindowFixture.h"

#include "platform/Glyphs.h"

#include <QPainter>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

QImage drawnDirectly(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    platform::glyphs::menu()(painter, QRectF(0, 0, side, side), Qt::black);
    return image;
}

TEST(ProgramIcon, EachUsualSizeShowsTheProgramsPicture)
{
    const QIcon icon = platform::glyphs::programIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    for (int side : {16, 22, 24, 32, 48, 64, 128}) {
        SCOPED_TRACE(side);
        EXPECT_TRUE(sizes.contains(QSize(side, side)));
        const QImage image = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(image, drawnDirectly(side));
    }
}

class WindowIcon : public MainWindowFixture {};

TEST_F(WindowIcon, TheWindowAndTheTrayWearTheProgramsIcon)
{
    const QImage expected = drawnDirectly(32);
    for (const QIcon& icon : {window->windowIcon(), harness.component<QSystemTrayIcon>("bandeja")->icon()})
        EXPECT_EQ(icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
}

}  // namespace
