// Reading skin files: what makes a file a skin, the colour table with its derived entries, and
// the style rules staying inside their elements.
#include "FifoRelease.h"
#include "GuiWait.h"

#include <gtest/gtest.h>

#include "platform/SkinFile.h"

#include <QFile>
#include <QTemporaryDir>

using namespace platform;

namespace {

const QByteArray Minimal = "[skin]\nformat=1\nname=T\n[colours]\nform=#101010\nformtext=#f0f0f0\n"
                           "highlight=#2040a0\nhighlightedtext=#ffffff\n";

TEST(SkinFile, TheFourRequiredColoursMakeAWholeTable)
{
    const SkinReadResult read = parseSkin(QString::fromUtf8(Minimal));
    ASSERT_TRUE(read.skin) << read.error.toStdString();
    EXPECT_EQ(read.skin->name, QStringLiteral("T"));
    for (const QColor& colour : read.skin->colours)
        EXPECT_TRUE(colour.isValid());
    // Left-out entries follow the ones they stand in for.
    EXPECT_EQ(read.skin->colours[SKIN_SELECTEDMENUCOLOR], QColor(0x20, 0x40, 0xA0));
    EXPECT_EQ(read.skin->colours[SKIN_SELECTEDMENUFONTCOLOR], QColor(Qt::white));
    EXPECT_EQ(read.skin->colours[SKIN_CONTROLFONTCOLOR], QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(read.skin->colours[SKIN_EDITCOLOR], QColor(0x10, 0x10, 0x10));

    const QPalette palette = skinPalette(*read.skin);
    EXPECT_EQ(palette.color(QPalette::Window), QColor(0x10, 0x10, 0x10));
    EXPECT_EQ(palette.color(QPalette::Highlight), QColor(0x20, 0x40, 0xA0));
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), read.skin->colours[SKIN_DISABLEDFONTCOLOR]);
}

TEST(SkinFile, EntriesByNameOrNumberAndRulesWithColourReferences)
{
    const SkinReadResult read = parseSkin(QString::fromUtf8(
        Minimal + "; a comment\r\n13=#00ff00\r\nCONTROLTEXT = navy\r\n[style]\r\n"
                  "button=border: 1px solid $selectedmenu\r\nbutton=padding: 2px; color: $23\r\n"));
    ASSERT_TRUE(read.skin) << read.error.toStdString();
    EXPECT_EQ(read.skin->colours[SKIN_SELECTEDMENUCOLOR], QColor(0, 0xFF, 0));
    EXPECT_EQ(read.skin->colours[SKIN_CONTROLFONTCOLOR], QColor(0, 0, 0x80));
    EXPECT_EQ(read.skin->rules.at(QStringLiteral("button")),
              QStringLiteral("border: 1px solid #00ff00; padding: 2px; color: #000080"));
    const QString sheet = skinStyleSheet(*read.skin, true);
    EXPECT_TRUE(sheet.contains(QStringLiteral("QPushButton { border: 1px solid #00ff00; padding: 2px; color: #000080 }")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("QScrollBar")));
    EXPECT_FALSE(skinStyleSheet(*read.skin, false).contains(QStringLiteral("QScrollBar")));
}

TEST(SkinFile, WhatIsNoSkin)
{
    struct Case {
        const char* why;
        QByteArray text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"no header", "form=#000000\n"},
        {"another program's file", "[General]\nkey=value\n"},
        {"no format", "[skin]\nname=x\n[colours]\nform=#000\nformtext=#fff\nhighlight=#00f\nhighlightedtext=#fff\n"},
        {"a later format", QByteArray(Minimal).replace("format=1", "format=2")},
        {"a colour that is none", Minimal + "edit=#12345\n"},
        {"an unknown colour", Minimal + "wallpaper=#000000\n"},
        {"a number beyond the table", Minimal + "24=#000000\n"},
        {"a required colour missing", QByteArray(Minimal).replace("highlight=#2040a0\n", "")},
        {"a line without a value", Minimal + "caption\n"},
        {"an unknown section", Minimal + "[images]\n"},
        {"an unknown element", Minimal + "[style]\nwindowframe=border: none\n"},
        {"a rule reaching other widgets", Minimal + "[style]\nbutton=color: red } QWidget { color: red\n"},
        {"a picture", Minimal + "[style]\nbutton=background: url(/etc/passwd)\n"},
        {"an unknown colour reference", Minimal + "[style]\nbutton=color: $nothing\n"},
    };
    for (const Case& c : cases) {
        const SkinReadResult read = parseSkin(QString::fromUtf8(c.text));
        EXPECT_FALSE(read.skin) << c.why;
        EXPECT_TRUE(read.error.startsWith(QStringLiteral("line "))) << c.why << ": " << read.error.toStdString();
    }
}

TEST(SkinFile, FilesThatCannotBeSkins)
{
    QTemporaryDir dir;
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    EXPECT_TRUE(readSkinFile(write("good.ssk", Minimal)).skin);
    EXPECT_FALSE(readSkinFile(dir.filePath(QStringLiteral("missing.ssk"))).skin);
    EXPECT_FALSE(readSkinFile(dir.path()).skin);
    EXPECT_FALSE(readSkinFile(write("binary.ssk", Minimal + QByteArray("\0\1\2", 3))).skin);
    EXPECT_FALSE(readSkinFile(write("huge.ssk", Minimal + QByteArray(70 * 1024, ';'))).skin);

    // A FIFO nobody writes to: opening it for reading the usual way waits for ever.
    const FifoRelease fifo(dir.filePath(QStringLiteral("fifo.ssk")));
    ASSERT_TRUE(fifo.made());
    const SkinReadResult read = readSkinFile(dir.filePath(QStringLiteral("fifo.ssk")));
    EXPECT_FALSE(fifo.released()) << "the reader waited on the FIFO";
    EXPECT_FALSE(read.skin);
    EXPECT_FALSE(read.error.isEmpty());
}

}  // namespace

