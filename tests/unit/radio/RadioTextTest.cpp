// What the radio reads from a station: titles, name and bit rate lines, the buffer's fill, the
// format's name and recording extension.
#include "player/radio/RadioText.h"

#include <gtest/gtest.h>

#include <string>

// An empty title and no title are different answers: StreamTitle='' gives an empty text, metadata
// without the key gives no value. A quoted title runs to its closing quote and semicolon, or to
// the end if they are missing; an unquoted one ends at the semicolon, so "Bare;Next=1" gives
// "Bare".
TEST(RadioText, TitleIsTheQuotedTextAfterStreamTitle)
{
    const struct {
        const char* meta;
        std::optional<QString> title;
    } cases[] = {
        {"StreamTitle='Artist - Song';StreamUrl='';", QStringLiteral("Artist - Song")},
        {"StreamTitle='';", QStringLiteral("")},
        // A ";" inside the title does not cut it; only the closing "';" does.
        {"StreamTitle='Rock; Roll';StreamUrl='http://x/;y';", QStringLiteral("Rock; Roll")},
        // Metadata with no ";" at all still gives its title.
        {"StreamTitle='No Semicolon'", QStringLiteral("No Semicolon")},
        {"StreamTitle='Never closed", QStringLiteral("Never closed")},
        {"StreamUrl='';StreamTitle='Second';", QStringLiteral("Second")},
        {"StreamTitle=Bare;Next=1", QStringLiteral("Bare")},
        {"StreamUrl='http://x';", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TituloDoMeta(QByteArray(c.meta)), c.title) << c.meta;
}

// The same word arrives in both encodings and must read the same. The bytes \xe7\xe3 cannot be
// UTF-8, because a lead byte must be followed by a continuation byte, so the text is taken as
// Latin-1.
TEST(RadioText, ServerTextIsUtf8WhenValidElseLatin1)
{
    EXPECT_EQ(TituloDoMeta(QByteArray("StreamTitle='Canção';")), QStringLiteral("Canção"));
    EXPECT_EQ(TituloDoMeta(QByteArray("StreamTitle='Can\xe7\xe3o';")), QStringLiteral("Canção"));
    EXPECT_EQ(TextoDoServidor("Bj\xc3\xb6rk"), QStringLiteral("Björk"));
    EXPECT_EQ(TextoDoServidor("Bj\xf6rk"), QStringLiteral("Björk"));
    // A lone lead byte at the end is not UTF-8 either.
    EXPECT_EQ(TextoDoServidor("abc\xc3"), QStringLiteral("abcÃ"));
}

// Of the eight lines three are reported, in the order they came. A repeated name is reported again
// and does not replace the first; other keys and other spellings are passed over.
TEST(RadioText, OnlyExactLowerCaseNameAndBitRateLinesReport)
{
    // The zeros are added as characters because a literal turned into a string would end at its
    // first zero. The last one makes an empty line, which closes the list.
    const std::string lines = std::string("ICY 200 OK") + '\0' + "Icy-Name:Upper" + '\0' + "ICY-NAME:Shout" + '\0' +
                              "icy-name: Radio X" + '\0' + "icy-br:128" + '\0' + "icy-genre:Pop" + '\0' +
                              "icy-name:Second" + '\0' + '\0';
    // A bare pointer is passed, so the reader has no length and must find the end by the empty
    // line.
    const std::vector<LinhaDaEstacao> reports = LinhasDaEstacao(lines.data());
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].tipo, LinhaDaEstacao::Tipo::Nome);
    EXPECT_EQ(reports[0].texto, QStringLiteral(" Radio X"));  // nothing is trimmed
    EXPECT_EQ(reports[1].tipo, LinhaDaEstacao::Tipo::Bitrate);
    // The text for a bit rate is given ready to show, with its label in front; a name is given as
    // it came.
    EXPECT_EQ(reports[1].texto, QStringLiteral("bitrate: 128"));
    EXPECT_EQ(reports[2].texto, QStringLiteral("Second"));
    // A null pointer counts as no lines.
    EXPECT_TRUE(LinhasDaEstacao(nullptr).empty());
}

// The share is what was downloaded but not yet played, over the buffer's length: (80000 - 20000) *
// 100 / 80000 = 75. With 81000 it is 76.25, cut to 76, and with 93616 it would be 117, held at
// 100. A length of 0 or a value of all ones gives no share.
TEST(RadioText, BufferFillIsAShareNeverDividedByZero)
{
    // All bits set stands for a position or length that could not be had. It must be caught before
    // the sum, where it would count as a huge number.
    const audio::QWORD none = audio::QWORD(-1);
    const struct {
        audio::QWORD download, current, length;
        std::optional<int> percent;
    } cases[] = {
        {80000, 20000, 80000, 75},
        {80001, 20000, 80000, 75},  // truncated
        {81000, 20000, 80000, 76},
        {93616, 0, 80000, 100},  // the last block taken past the capacity: the buffer is full
        {80000, 0, 80000, 100},
        {50000, 0, 0, std::nullopt},
        {50000, 0, none, std::nullopt},
        {none, 0, 80000, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentualDoBuffer(c.download, c.current, c.length), c.percent) << c.download << " " << c.length;
}

// Names come from two places: known types have their own without a plugin, the others are looked
// up by type in the plugin's list. Type 0 without a plugin gives an empty name.
TEST(RadioText, FormatNamesAndRecordingExtensions)
{
    const audio::PLUGINFORM forms[] = {{audio::CTYPE_STREAM_AAC, "Advanced Audio Coding", "*.aac"},
                                       {audio::CTYPE_STREAM_WMA, "windows media audio", "*.wma"},
                                       {audio::CTYPE_STREAM_MP4, "MPEG-4 Audio", "*.mp4"}};
    // The count must match the rows of forms, and forms must outlive this, since the array is
    // passed as a pointer.
    const audio::PLUGININFO addon{0x02040000, 3, forms};
    const struct {
        audio::DWORD ctype;
        const audio::PLUGININFO* plugin;
        const char* name;
        const char* extension;
    } cases[] = {
        {audio::CTYPE_STREAM_MP3, nullptr, "MPEG layer 3", ".mp3"},
        {audio::CTYPE_STREAM_OGG, nullptr, "Ogg Vorbis", ".ogg"},
        {audio::CTYPE_STREAM_AIFF, nullptr, "Audio IFF", ".aif"},
        {audio::CTYPE_STREAM_WAV_PCM, nullptr, "PCM WAVE", ""},
        {audio::CTYPE_STREAM_AAC, &addon, "Advanced Audio Coding", ".aac"},
        {audio::CTYPE_STREAM_WMA, &addon, "windows media audio", ".wma"},
        {audio::CTYPE_STREAM_MP4, &addon, "MPEG-4 Audio", ""},
        {0, nullptr, "", ""},
    };
    for (const auto& c : cases) {
        const QString name = NomeDoFormato(c.ctype, c.plugin);
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        // The extension is derived from the name and not from the type, so a changed name can lose
        // its extension. Some formats have a name but no extension: MPEG-4 Audio and PCM WAVE give
        // an empty text.
        EXPECT_EQ(ExtensaoDoFormato(name), QString::fromUtf8(c.extension)) << c.name;
    }
}
