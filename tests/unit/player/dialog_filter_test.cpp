// The '|'-separated filter becomes zero-separated bytes ending in two zeros.
#include "platform/BrowseFunc.h"
#include "platform/PathFunc.h"

#include <gtest/gtest.h>

namespace {

// The bytes the dialog is handed: the text and its own terminator.
QByteArray withTerminator(const QByteArray& filter) { return QByteArray(filter.constData(), filter.size() + 1); }

// Writes each part with a zero after it and one more zero at the end: the parts "a" and "b" become
// a, 0, b, 0, 0. The length is kept by the array, so zeros inside it do not cut it short.
QByteArray bytes(std::initializer_list<const char*> parts)
{
    QByteArray out;
    for (const char* part : parts) {
        out.append(part);
        out.append('\0');
    }
    out.append('\0');
    return out;
}

struct FilterCase {
    const char* filter;
    // Includes the terminator that withTerminator adds, so the second of the two closing zeros is
    // not part of the filter's own size.
    QByteArray expected;
};

TEST(BuildDialogFilter, ReplacesEachBarByAZeroAndEndsInTwoZeros)
{
    const FilterCase cases[] = {
        {"Arquivos HTML|*.htm|Todos os arquivos|*", bytes({"Arquivos HTML", "*.htm", "Todos os arquivos", "*"})},
        {"Playlists|*.orv3;*.orv3r;*.pls;*.m3u|Todos os arquivos|*",
         bytes({"Playlists", "*.orv3;*.orv3r;*.pls;*.m3u", "Todos os arquivos", "*"})},
        {"Skins do Tavrino / SuiSkin", bytes({"Skins do Tavrino / SuiSkin"})},
        // Characters of more than one byte are stepped over whole.
        {"Músicas mais comuns|*.mp3", bytes({"Músicas mais comuns", "*.mp3"})},
        {"", QByteArray(2, '\0')},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(withTerminator(BuildDialogFilter(c.filter)), c.expected) << c.filter;
}

TEST(BuildDialogFilter, NullGivesAnEmptyList)
{
    // A null filter gives no bytes at all, whereas an empty string gives one zero of its own.
    EXPECT_TRUE(BuildDialogFilter(nullptr).isEmpty());
    EXPECT_TRUE(DialogFilterList(QString()).isEmpty());
}

TEST(BuildDialogFilter, PairsBecomeTheServicesFilterList)
{
    // Names and patterns are taken two by two; the patterns go in parentheses after the name, with
    // each ';' turned into a space.
    EXPECT_EQ(DialogFilterList(QStringLiteral("Playlists|*.orv3;*.pls|Todos os arquivos|*")),
              QStringList({QStringLiteral("Playlists (*.orv3 *.pls)"), QStringLiteral("Todos os arquivos (*)")}));
}

TEST(PathScanChar, FindsTheCharacterOrTheTerminator)
{
    const char text[] = "ab|c";
    // The terminator counts as a character that can be found, at offset 4 here, while an absent
    // one gives null.
    EXPECT_EQ(PathScanChar(text, '|'), text + 2);
    EXPECT_EQ(PathScanChar(text, 'x'), nullptr);
    EXPECT_EQ(PathScanChar(text, '\0'), text + 4);
    // At the terminator the step stays in place, so a loop cannot run past the end of the text.
    EXPECT_EQ(PathNextChar(text + 4), text + 4);
    const char accented[] = "\xC3\xA9|";  // "é|"
    // The accented letter takes two bytes in UTF-8, and one step passes both.
    EXPECT_EQ(PathNextChar(accented), accented + 2);
}

}  // namespace
