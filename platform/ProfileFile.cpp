/*
 * Parses an INI text into sections made of line views, and joins them again for writing. The views
 * point into text_ or written_, so the bytes there must stay unaltered while sections_ refers to
 * them. Both constructors feed addLine, which fills the hash indexes; reads go through findSection
 * and findKey to valueOf. WriteString swaps or inserts views and keeps the indexes in step, and
 * UpdateFile puts the lines into one buffer for TextFile::replace.
 */
#include "platform/ProfileFile.h"

#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/TextFile.h"


namespace platform {

namespace {

// Longer names cannot be those of a text of `MaxTextLength` characters (four bytes at most each).
constexpr qsizetype MaxNameBytes = 4 * ProfileFile::MaxTextLength + 4;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A line of blanks only gives an empty view: the first loop runs to the end and the second then
// has nothing to do.
QByteArrayView trimmedBytes(QByteArrayView bytes)
{
    qsizetype from = 0, to = bytes.size();
    while (from < to && isBlank(bytes[from]))
        ++from;
    while (to > from && isBlank(bytes[to - 1]))
        --to;
    return bytes.sliced(from, to - from);
}

// The closing bracket is not asked for: "  [Main" opens a section just as "[Main]" does.
bool isHeader(QByteArrayView line)
{
    const QByteArrayView trimmed = trimmedBytes(line);
    return !trimmed.empty() && trimmed.front() == '[';
}

// The case-folded name that the text names, or a null text when it is too long to be asked for.
QString foldedName(QByteArrayView bytes)
{
    // The limit is 4 * 2047 + 4 = 8192 bytes, measured before trimming, so blanks around the name
    // count too.
    if (bytes.size() > MaxNameBytes)
        return {};
    // The second trim works on characters and removes Unicode spaces that isBlank does not know.
    return decodeFileName(trimmedBytes(bytes)).trimmed().toCaseFolded();
}

QString headerName(QByteArrayView line)
{
    // Only for lines that passed isHeader: the first byte after trimming is then the "[" dropped
    // here.
    QByteArrayView name = trimmedBytes(line).sliced(1);
    const qsizetype close = name.indexOf(']');
    if (close >= 0)
        name.truncate(close);
    return foldedName(name);
}

// The bytes before the "=" of a "key=value" line, or nothing for a line without "=".
std::optional<QByteArrayView> keyBytes(QByteArrayView line)
{
    // The first "=" divides the line, so "url=a=b" has the key "url" and the value "a=b".
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return std::nullopt;
    return line.first(equals);
}

}  // namespace

ProfileFile::ProfileFile(QString path) : path_(std::move(path))
{
    // Section 0 takes the lines before the first header. It is not entered in sectionIndex_, so no
    // look-up reaches it, but it gives addLine a section to append to from the start.
    sections_.emplace_back();
    // A file that does not exist leaves readable_ true, so UpdateFile may still create it.
    if (!fileExists(path_))
        return;
    std::optional<QByteArray> text = TextFile::readText(path_);
    if (!text) {
        readable_ = false;
        return;
    }
    // text_ must have its final bytes before the first view is taken from it.
    text_ = std::move(*text);
    QByteArrayView rest(text_);
    // An editor's byte order mark would make the first line no section header.
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);
    while (!rest.empty()) {
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        // UpdateFile ends each line with CR LF itself; a carriage return kept here would be
        // written twice.
        if (line.endsWith('\r'))
            line.chop(1);
        addLine(line);
    }
}

ProfileFile::ProfileFile(QString path, QStringList lines) : path_(std::move(path))
{
    sections_.emplace_back();
    written_.reserve(size_t(lines.size()));
    for (const QString& line : lines)
        addLine(own(encodeFileName(line)));
}

// Entries are only added, so the bytes of a line that is later replaced stay until the object
// goes.
QByteArrayView ProfileFile::own(QByteArray line)
{
    written_.push_back(std::move(line));
    return written_.back();
}

void ProfileFile::addLine(QByteArrayView line)
{
    if (isHeader(line)) {
        Section& section = sections_.emplace_back();
        section.header = line;
        const QString name = headerName(line);
        // A repeated header still gets its own Section and is written back, but look-ups find the
        // first one.
        if (!name.isNull() && !sectionIndex_.contains(name))
            sectionIndex_.insert(name, qsizetype(sections_.size() - 1));
        return;
    }
    Section& section = sections_.back();
    if (const std::optional<QByteArrayView> key = keyBytes(line)) {
        const QString name = foldedName(*key);
        // The first line of a repeated key stays indexed, so reads and writes both act on that
        // one. Lines without "=" are stored but not indexed.
        if (!name.isNull() && !section.keys.contains(name))
            section.keys.insert(name, qsizetype(section.body.size()));
    }
    section.body.push_back(line);
}

const ProfileFile::Section* ProfileFile::findSection(const QString& section) const
{
    const auto found = sectionIndex_.constFind(section.trimmed().toCaseFolded());
    // The pointer is good until sections_ grows, which WriteString may cause.
    return found == sectionIndex_.cend() ? nullptr : &sections_[size_t(*found)];
}

std::optional<QByteArrayView> ProfileFile::findKey(const QString& section, const QString& key) const
{
    const Section* within = findSection(section);
    if (!within)
        return std::nullopt;
    const auto found = within->keys.constFind(key.trimmed().toCaseFolded());
    if (found == within->keys.cend())
        return std::nullopt;
    return within->body[size_t(*found)];
}

QString ProfileFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const std::optional<QByteArrayView> line = findKey(section, key);
    // The default is cut to the same length as a stored value, but is neither trimmed nor
    // unquoted.
    return line ? valueOf(*line) : defaultValue.left(MaxTextLength);
}

// Blanks go before the quotes do, so blanks inside quotes survive: k = " a " gives a space, "a"
// and a space. The line must contain "=", as each indexed line does.
QString ProfileFile::valueOf(QByteArrayView line)
{
    const QByteArrayView bytes = trimmedBytes(line.sliced(line.indexOf('=') + 1));
    const auto isQuote = [](char16_t c) { return c == u'"' || c == u'\''; };
    if (bytes.size() > MaxNameBytes) {
        // Only the head is ever read, so only the head is decoded.
        const bool quoted = isQuote(bytes.front()) && bytes.back() == bytes.front();
        // More than 8192 bytes are present, so skipping one quote and taking 8192 stays in range:
        // 1 + 8192 = 8193.
        QString value = decodeFileName(bytes.sliced(quoted ? 1 : 0, MaxNameBytes));
        // The end of the head is not the end of the value, so only leading blanks are removed.
        if (!quoted)
            while (!value.isEmpty() && value.front().isSpace())
                value.remove(0, 1);
        return value.left(MaxTextLength);
    }
    QString value = decodeFileName(bytes).trimmed();
    // The size test keeps a lone quote from being paired with itself.
    if (value.size() >= 2 && isQuote(value.front().unicode()) && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.left(MaxTextLength);
}

QList<std::pair<QString, QString>> ProfileFile::ReadSectionValues(const QString& section) const
{
    QList<std::pair<QString, QString>> values;
    const Section* within = findSection(section);
    if (!within)
        return values;
    for (qsizetype i = 0; i < qsizetype(within->body.size()); ++i) {
        const QByteArrayView line = within->body[size_t(i)];
        const std::optional<QByteArrayView> key = keyBytes(line);
        if (!key)
            continue;
        const QString name = foldedName(*key);
        if (name.isNull() || within->keys.value(name) != i)
            continue;  // a name too long to ask for, or a key written twice
        values.append({decodeFileName(trimmedBytes(*key)).trimmed(), valueOf(line)});
    }
    return values;
}

std::optional<int> ProfileFile::ParseInteger(const QString& text)
{
    QString digits = text.trimmed();
    bool negative = false;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.front() == QLatin1Char('-');
        digits.remove(0, 1);
    }
    bool ok = false;
    qint64 value = 0;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits.remove(0, 2);
        if (digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        // The 32-bit pattern is read as signed: "0xFFFFFFFF" gives -1.
        value = qint64(qint32(digits.toUInt(&ok, 16)));
    } else {
        // toLongLong would accept a sign or blanks of its own, so "--5" and "- 5" are refused
        // here.
        if (digits.isEmpty() || !digits.front().isDigit())
            return std::nullopt;
        value = digits.toLongLong(&ok, 10);
    }
    if (!ok)
        return std::nullopt;
    // The sum is done in 64 bits: "-2147483648" passes through 2147483648 and ends in range, while
    // "-0x80000000" becomes 2147483648 and is refused below.
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int(value);
}

int ProfileFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    // A missing key reads as empty text, which ParseInteger refuses, so missing and malformed
    // values share one path to the default.
    return ParseInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

bool ProfileFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // Any integer but 0 counts as true; a word such as "yes" is no integer and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void ProfileFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QByteArray encoded = encodeFileName(value);
    const QString sectionName = section.trimmed().toCaseFolded();
    const auto found = sectionIndex_.constFind(sectionName);
    if (found == sectionIndex_.cend()) {
        Section& added = sections_.emplace_back();
        // own() grows written_, not sections_, so the reference to the added section stays valid.
        added.header = own(encodeFileName(QLatin1Char('[') + section + QLatin1Char(']')));
        added.keys.insert(key.trimmed().toCaseFolded(), 0);
        added.body.push_back(own(encodeFileName(key) + '=' + encoded));
        sectionIndex_.insert(sectionName, qsizetype(sections_.size() - 1));
        return;
    }
    Section& within = sections_[size_t(*found)];
    const QString keyName = key.trimmed().toCaseFolded();
    if (const auto existing = within.keys.constFind(keyName); existing != within.keys.cend()) {
        // Only the view at this position changes, so the key's index still holds. An indexed line
        // has an "=", which makes the keyBytes result usable unchecked.
        QByteArrayView& line = within.body[size_t(*existing)];
        // The key keeps the spelling the file gave it.
        line = own(encodeFileName(decodeFileName(trimmedBytes(*keyBytes(line))).trimmed()) + '=' + encoded);
        return;
    }
    // After the section's last key, before any blank lines that separate it from the next one:
    // only blank lines move, and they hold no key.
    qsizetype at = qsizetype(within.body.size());
    // With the body "a=1" and two empty lines, at goes from 3 to 1 and the new line lands right
    // below "a=1".
    while (at > 0 && trimmedBytes(within.body[size_t(at - 1)]).empty())
        --at;
    within.body.insert(within.body.begin() + at, own(encodeFileName(key) + '=' + encoded));
    within.keys.insert(keyName, at);
}

void ProfileFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void ProfileFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ProfileFile::UpdateFile()
{
    if (!readable_)
        return false;
    // The first pass adds up the lengths, two bytes more per line for CR LF, so the buffer is
    // allocated once.
    qsizetype size = 0;
    for (const Section& section : sections_) {
        if (section.header)
            size += section.header->size() + 2;
        for (const QByteArrayView line : section.body)
            size += line.size() + 2;
    }
    QByteArray bytes;
    bytes.reserve(size);
    const auto append = [&bytes](QByteArrayView line) {
        bytes.append(line);
        bytes.append("\r\n", 2);
    };
    for (const Section& section : sections_) {
        if (section.header)
            append(*section.header);
        for (const QByteArrayView line : section.body)
            append(line);
    }
    // The lines in memory stay as they are whatever the result, so a failed update can be tried
    // again.
    return TextFile::replace(path_, bytes);
}

}  // namespace platform
