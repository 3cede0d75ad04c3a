#include "platform/Contrast.h"

#include <gtest/gtest.h>

namespace {

TEST(Contrast, RatiosAreThoseOfTheGuidelines)
{
    EXPECT_DOUBLE_EQ(platform::contrastRatio(Qt::black, Qt::white), 21.0);
    EXPECT_DOUBLE_EQ(platform::contrastRatio(QColor(0x2b, 0x2d, 0x30), QColor(0x2b, 0x2d, 0x30)), 1.0);
    EXPECT_NEAR(platform::contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    EXPECT_DOUBLE_EQ(platform::contrastRatio(Qt::red, Qt::blue), platform::contrastRatio(Qt::blue, Qt::red));
}

TEST(Contrast, TextKeepsItsColourWhereItCanBeRead)
{
    const struct {
        const char* what;
        QColor fill;
        QColor preferred;
        QColor expected;
    } cases[] = {
        {"dark text on a light fill", QColor(0xff, 0xe8, 0xd6), QColor(0x4a, 0x1c, 0x40), QColor(0x4a, 0x1c, 0x40)},
        {"light text on a dark fill", QColor(0x2b, 0x2d, 0x30), QColor(0xe6, 0xe6, 0xe6), QColor(0xe6, 0xe6, 0xe6)},
        {"light text on the no-result red", QColor(0xff, 0xa6, 0xa6), QColor(0xe6, 0xe6, 0xe6), QColor(Qt::black)},
        {"light text on the found green", QColor(0xce, 0xff, 0xce), QColor(0xd8, 0xd8, 0xd8), QColor(Qt::black)},
        {"dark text on a dark fill", QColor(0x10, 0x10, 0x40), QColor(0x30, 0x30, 0x30), QColor(Qt::white)},
        {"no colour at all", QColor(0x20, 0x20, 0x20), QColor(), QColor(Qt::white)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::readableTextOn(c.fill, c.preferred), c.expected) << c.what;
}

}  // namespace
