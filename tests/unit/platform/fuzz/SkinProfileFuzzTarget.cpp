// libFuzzer target for the player's own text files: a skin file, whose accepted rules must stay
// inside their element, and a profile file, whose values must read back as they were written.
// The first byte picks which one. Built by tests/unit/net/fuzz/build.sh.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

#include "platform/FileNameCodec.h"
#include "platform/ProfileFile.h"
#include "platform/SkinFile.h"

namespace {

using namespace platform;

void check(bool good) {
    if (!good) std::abort();
}

void skin(const QByteArray& bytes) {
    const SkinReadResult read = parseSkin(QString::fromUtf8(bytes));
    check(read.skin.has_value() == read.error.isEmpty());
    if (!read.skin) return;
    for (const auto& [element, rule] : read.skin->rules) {
        check(!rule.contains(QLatin1Char('{')) && !rule.contains(QLatin1Char('}')));
        check(!rule.contains(QLatin1String("url("), Qt::CaseInsensitive));
        check(!rule.contains(QLatin1String("/*")) && !rule.contains(QLatin1Char('\\')));
    }
    const QString sheet = skinStyleSheet(*read.skin, true);
    check(sheet.count(QLatin1Char('{')) == sheet.count(QLatin1Char('}')));
}

// Lines of a profile, then a value written into it under a section and key of the player's.
void profile(const QByteArray& bytes) {
    const qsizetype split = bytes.indexOf('\x01');
    const QByteArray text = split < 0 ? bytes : bytes.left(split);
    const QString value = split < 0 ? QString() : decodeFileName(bytes.mid(split + 1));
    QStringList lines;
    for (const QByteArray& line : text.split('\n')) lines << decodeFileName(line);
    ProfileFile file(QStringLiteral("/nonexistent/fuzz.ini"), lines);
    const QString section = QStringLiteral("Config"), key = QStringLiteral("tema");
    (void)file.ReadSectionValues(section);
    (void)file.ReadInteger(section, QStringLiteral("volume"), 7);
    for (const QString& line : lines) {
        if (const auto n = ProfileFile::ParseInteger(line)) check(ProfileFile::ParseInteger(QString::number(*n)) == n);
    }
    // A value as the player writes it: a path or a number, never with blanks at its ends or
    // line breaks, and at most as long as a text is read.
    if (value.size() > ProfileFile::MaxTextLength || value != value.trimmed() || value.contains(QLatin1Char('\r')) ||
        value.contains(QLatin1Char('\n')) || value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\'')))
        return;
    file.WriteString(section, key, value);
    check(file.ReadString(section, key, QStringLiteral("-")) == value);
    file.WriteInteger(section, QStringLiteral("volume"), 33);
    check(file.ReadInteger(section, QStringLiteral("volume"), 7) == 33);
    check(file.ReadString(section, key, QStringLiteral("-")) == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] % 2) skin(bytes);
    else profile(bytes);
    return 0;
}
