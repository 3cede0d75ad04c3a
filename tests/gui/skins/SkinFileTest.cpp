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

// The smallest text that parses as a skin, eight lines long. It ends with a line break inside
// [colours], so tests can append colour entries directly or open a new section, and can spoil one
// detail at a time.
const QByteArray Minimal = "[skin]\nformat=1\nname=T\n[colours]\nform=#101010\nformtext=#f0f0f0\n"
                           "highlight=#2040a0\nhighlightedtext=#ffffff\n";

TEST(SkinFile, TheFourRequiredColoursMakeAWholeTable)
{
    const SkinReadResult read = parseSkin(QString::fromUtf8(Minimal));
    // Asserted, not just expected, because the lines below dereference the skin.
    ASSERT_TRUE(read.skin) << read.error.toStdString();
    EXPECT_EQ(read.skin->name, QStringLiteral("T"));
    for (const QColor& colour : read.skin->colours)
        EXPECT_TRUE(colour.isValid());
    // Left-out entries follow the ones they stand in for.
    EXPECT_EQ(read.skin->colours[SKIN_SELECTEDMENUCOLOR], QColor(0x20, 0x40, 0xA0));
    // Both selected menu colours come from the highlight pair, the control text from formtext and
    // the edit background from form, none of which the text spells out for them.
    EXPECT_EQ(read.skin->colours[SKIN_SELECTEDMENUFONTCOLOR], QColor(Qt::white));
    EXPECT_EQ(read.skin->colours[SKIN_CONTROLFONTCOLOR], QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(read.skin->colours[SKIN_EDITCOLOR], QColor(0x10, 0x10, 0x10));

    const QPalette palette = skinPalette(*read.skin);
    EXPECT_EQ(palette.color(QPalette::Window), QColor(0x10, 0x10, 0x10));
    EXPECT_EQ(palette.color(QPalette::Highlight), QColor(0x20, 0x40, 0xA0));
    // Compared with the table instead of a literal, since the disabled colour is itself a derived
    // entry.
    EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText), read.skin->colours[SKIN_DISABLEDFONTCOLOR]);
}

TEST(SkinFile, EntriesByNameOrNumberAndRulesWithColourReferences)
{
    // Entry 13 is the selected menu colour by number, and CONTROLTEXT shows that case and blanks
    // around the sign do not matter. The appended lines end in CR LF while Minimal uses LF, so
    // both endings are read in one text.
    const SkinReadResult read = parseSkin(QString::fromUtf8(
        Minimal + "; a comment\r\n13=#00ff00\r\nCONTROLTEXT = navy\r\n[style]\r\n"
                  "button=border: 1px solid $selectedmenu\r\nbutton=padding: 2px; color: $23\r\n"));
    ASSERT_TRUE(read.skin) << read.error.toStdString();
    EXPECT_EQ(read.skin->colours[SKIN_SELECTEDMENUCOLOR], QColor(0, 0xFF, 0));
    EXPECT_EQ(read.skin->colours[SKIN_CONTROLFONTCOLOR], QColor(0, 0, 0x80));
    // Rules for one element are joined in file order with a semicolon, and references become plain
    // colours: $selectedmenu gives the #00ff00 set through 13, and $23 the navy of the control
    // text, #000080.
    EXPECT_EQ(read.skin->rules.at(QStringLiteral("button")),
              QStringLiteral("border: 1px solid #00ff00; padding: 2px; color: #000080"));
    const QString sheet = skinStyleSheet(*read.skin, true);
    EXPECT_TRUE(sheet.contains(QStringLiteral("QPushButton { border: 1px solid #00ff00; padding: 2px; color: #000080 }")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("QScrollBar")));
    // The flag decides whether scroll bar rules are part of the sheet; the skin itself is the same
    // in both calls.
    EXPECT_FALSE(skinStyleSheet(*read.skin, false).contains(QStringLiteral("QScrollBar")));
}

TEST(SkinFile, WhatIsNoSkin)
{
    struct Case {
        const char* why;
        QByteArray text;
    };
    // Most cases take the valid Minimal and spoil one thing, so the refusal can be laid to that
    // alone. Entry 24 is the first number past the table, as 23 is accepted above. The closing
    // brace in a button rule would end its block and let the rest style every widget.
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
        // Even a text that lacks something, such as a header or a required colour, must name a
        // line in its error.
        EXPECT_TRUE(read.error.startsWith(QStringLiteral("line "))) << c.why << ": " << read.error.toStdString();
    }
}

// A skin styles colours, borders, paddings and the font's weight and size, within bounds; what
// could leave the window unusable is refused, naming the line of the rule that asks for it.
TEST(SkinFile, StyleRulesTakeOnlyWhatASkinNeeds)
{
    const QByteArray good = "button=border: 1px solid $border; padding: 3px 8px\n";
    // Some entries use a property that is never taken, others an accepted one with a value out of
    // bounds: font-size is refused at 400px and 2pt, yet 12px and 10pt pass below.
    const char* const refused[] = {
        "button=qproperty-enabled: false",
        "button=qproperty-text: \"gone\"",
        "tab=qproperty-drawBase: 0",
        "button=font-size: 400px",
        "menu-item=font-size: 2pt",
        "button=font-size: 12em",
        "button=font-family: Wingdings",
        "button=font: bold 90px",
        "tab=min-height: 300px",
        "tab=height: 200px",
        "button=margin: 40px",
        "scrollbar=width: 0",
        "button=padding: 200px",
        "button=padding: -5px",
        "button=border: 90px solid $border",
        "button=border-radius: 50px",
        "button=background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 red, stop: 1 blue)",
        "button=color: red !important",
        "button=color: $form $formtext",
        "button=image: none",
        "button=just words",
    };
    for (const char* rule : refused) {
        const SkinReadResult read = parseSkin(QString::fromUtf8(Minimal + "[style]\n" + good + rule + "\n" + good));
        EXPECT_FALSE(read.skin) << rule;
        // The header, four colours, [style] and the good rule come before it.
        EXPECT_TRUE(read.error.startsWith(QStringLiteral("line 11: "))) << rule << ": " << read.error.toStdString();
    }

    // The second column is a piece of the finished sheet: names come out in lower case, $highlight
    // as #2040a0, and a closing semicolon is dropped. The dashed border stops at the # because the
    // shadow colour is derived and not fixed here.
    const struct {
        const char* rule;
        const char* sheet;
    } allowed[] = {
        {"button=Color: $highlight; BACKGROUND-COLOR: #abcdef", "QPushButton { color: #2040a0; background-color: #abcdef }"},
        {"button=background: none; selection-color: white; selection-background-color: navy",
         "QPushButton { background: none; selection-color: white; selection-background-color: navy }"},
        {"tab=border-top: 2px dashed $shadow; border-bottom: none", "border-top: 2px dashed #"},
        {"tab=border-color: red green; border-style: solid; border-width: 0 1px 2px 3px; border-radius: 12px",
         "border-width: 0 1px 2px 3px; border-radius: 12px"},
        {"menu-item=padding-left: 4px; padding-top: 0", "QMenu::item { padding-left: 4px; padding-top: 0 }"},
        {"button=font-weight: bold; font-size: 12px", "font-weight: bold; font-size: 12px"},
        {"button=font-weight: 600; font-size: 10pt;", "font-weight: 600; font-size: 10pt }"},
    };
    for (const auto& a : allowed) {
        const SkinReadResult read = parseSkin(QString::fromUtf8(Minimal + "[style]\n" + a.rule + "\n"));
        ASSERT_TRUE(read.skin) << a.rule << ": " << read.error.toStdString();
        const QString sheet = skinStyleSheet(*read.skin, false);
        EXPECT_TRUE(sheet.contains(QString::fromUtf8(a.sheet))) << a.rule << "\n" << sheet.toStdString();
    }
}

TEST(SkinFile, FilesThatCannotBeSkins)
{
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its bytes are on disk before the reader opens
    // the name it gets back.
    const auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    EXPECT_TRUE(readSkinFile(write("good.ssk", Minimal)).skin);
    EXPECT_FALSE(readSkinFile(dir.filePath(QStringLiteral("missing.ssk"))).skin);
    // A directory can exist under the given name and still is no skin.
    EXPECT_FALSE(readSkinFile(dir.path()).skin);
    // The length is given because the bytes begin with a zero, which would end a plain C string at
    // once.
    EXPECT_FALSE(readSkinFile(write("binary.ssk", Minimal + QByteArray("\0\1\2", 3))).skin);
    // The 70 KB of semicolons form one comment line, which is valid in itself, so only the size
    // can be the reason for refusal.
    EXPECT_FALSE(readSkinFile(write("huge.ssk", Minimal + QByteArray(70 * 1024, ';'))).skin);

    // A FIFO nobody writes to: opening it for reading the usual way waits for ever.
    const FifoRelease fifo(dir.filePath(QStringLiteral("fifo.ssk")));
    // Without a real FIFO the read below would fail as for a missing file and prove nothing about
    // waiting.
    ASSERT_TRUE(fifo.made());
    const SkinReadResult read = readSkinFile(dir.filePath(QStringLiteral("fifo.ssk")));
    EXPECT_FALSE(fifo.released()) << "the reader waited on the FIFO";
    EXPECT_FALSE(read.skin);
    // The refusal must come with a reason, though not necessarily one that names a line.
    EXPECT_FALSE(read.error.isEmpty());
}

}  // namespace

