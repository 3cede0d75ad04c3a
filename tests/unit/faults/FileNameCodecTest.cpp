// File names that are not UTF-8 come back as the same bytes; what is UTF-8 reads as usual.
#include "platform/FileNameCodec.h"

#include <gtest/gtest.h>

using platform::decodeFileName;
using platform::encodeFileName;

namespace {

// Appends the code units one by one with no conversion, so a lone surrogate such as 0xDCE7 stands
// in the expected string exactly as given.
QString units(std::initializer_list<char16_t> codeUnits)
{
    QString s;
    for (char16_t u : codeUnits)
        s.append(QChar(u));
    return s;
}

}  // namespace

// Each row gives the bytes and the one string they must decode to. A byte that is no part of valid
// UTF-8 becomes the single code unit 0xDC00 plus the byte: 0xE7 gives 0xDCE7. A sequence that is
// cut, overlong, a surrogate or beyond U+10FFFF is escaped byte by byte, so "\xC0\xAF" gives two
// units and never a slash.
TEST(FileNameCodec, EveryByteStringComesBackUnchanged)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString decoded;  // what the program's string holds
    } const cases[] = {
        {"empty", QByteArray(), QString()},
        {"ASCII", "/m/a b.mp3", QStringLiteral("/m/a b.mp3")},
        {"UTF-8 accents", "/m/a\xC3\xA7\xC3\xA3o.mp3", QStringLiteral("/m/ação.mp3")},
        {"UTF-8 beyond the first plane", "/\xF0\x9F\x8E\xB5.mp3", QStringLiteral("/\U0001F3B5.mp3")},
        {"Latin-1 accents", "/m/a\xE7\xE3o.mp3", QStringLiteral("/m/a") + units({0xDCE7, 0xDCE3}) + QStringLiteral("o.mp3")},
        {"lone continuation byte", "\x80", units({0xDC80})},
        {"0xFF and 0xFE", "\xFF\xFE", units({0xDCFF, 0xDCFE})},
        {"cut sequence at the end", "a\xC3", QStringLiteral("a") + units({0xDCC3})},
        {"cut sequence before ASCII", "\xE2\x82x", units({0xDCE2, 0xDC82}) + QStringLiteral("x")},
        {"overlong slash", "\xC0\xAF", units({0xDCC0, 0xDCAF})},
        {"encoded surrogate", "\xED\xB2\x80", units({0xDCED, 0xDCB2, 0xDC80})},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", units({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},
        {"escape-like text next to a valid character", "\xC3\xA9\xA9", units({0xE9, 0xDCA9})},
    };
    for (const Case& c : cases) {
        const QString decoded = decodeFileName(c.bytes);
        // Checking the decoded form as well as the way back matters: a codec that escaped valid
        // UTF-8 too could still return the same bytes.
        EXPECT_EQ(decoded, c.decoded) << c.what;
        EXPECT_EQ(encodeFileName(decoded), c.bytes) << c.what;
    }
}

// ASCII is taken eight bytes at a time: a byte outside it is found at every place in a long name.
TEST(FileNameCodec, OtherBytesAnywhereInALongAsciiName)
{
    struct Kind {
        const char* what;
        QByteArray bytes;
        QString decoded;
    } const kinds[] = {
        {"UTF-8", "\xC3\xA7", QStringLiteral("\u00E7")},
        {"Latin-1", "\xE7", units({0xDCE7})},
        {"beyond the first plane", "\xF0\x9F\x8E\xB5", QStringLiteral("\U0001F3B5")},
    };
    const QByteArray ascii("/music/Artist 042/0007 - Song_Title 42.mp3");
    for (const Kind& kind : kinds) {
        // The end is included, so the odd bytes also stand after the last character. The name has
        // 42 bytes, five groups of eight and two left over, so they meet each place in a group and
        // the short rest.
        for (qsizetype at = 0; at <= ascii.size(); ++at) {
            const QByteArray bytes = ascii.first(at) + kind.bytes + ascii.sliced(at);
            const QString expected = QString::fromLatin1(ascii.first(at)) + kind.decoded + QString::fromLatin1(ascii.sliced(at));
            const QString decoded = decodeFileName(bytes);
            ASSERT_EQ(decoded, expected) << kind.what << " at " << at;
            ASSERT_EQ(encodeFileName(decoded), bytes) << kind.what << " at " << at;
        }
    }
    // An all-ASCII name of any length from 0 to 42 must count as ASCII to its end, also when the
    // length is no multiple of eight.
    for (qsizetype length = 0; length <= ascii.size(); ++length)
        EXPECT_EQ(platform::asciiPrefix(ascii.first(length)), length);
}

TEST(FileNameCodec, AllByteValuesAndPairsRoundTrip)
{
    // The three bytes after the pair are a valid character, so a lead byte in second place is
    // followed by another lead byte and must be escaped without taking that character along.
    for (int a = 1; a < 256; ++a) {
        for (int b = 0; b < 256; b += 5) {
            const QByteArray bytes = QByteArray(1, char(a)) + QByteArray(1, char(b)) + QByteArray("\xE2\x82\xAC");
            ASSERT_EQ(encodeFileName(decodeFileName(bytes)), bytes) << a << ' ' << b;
        }
    }
}

TEST(FileNameCodec, DisplayShowsEscapedBytesAsReplacementCharacters)
{
    // The valid character is itself two surrogates in the string, 0xD83C and 0xDFB5. Display may
    // replace the lone 0xDCE7 but must leave that pair whole.
    const QString name = decodeFileName("/m/\xE7-\xF0\x9F\x8E\xB5");
    EXPECT_EQ(platform::displayFileName(name), QStringLiteral("/m/\uFFFD-\U0001F3B5"));
    // Lone surrogates that no decoding made are written as U+FFFD.
    EXPECT_EQ(encodeFileName(units({0xD800, 'a', 0xDC10})), QByteArray("\xEF\xBF\xBD" "a" "\xEF\xBF\xBD"));
}
