#include "platform/ProfileFile.h"

#include "platform/FileKind.h"
#include "platform/FileNameCodec.h"
#include "platform/TextFile.h"

#include <QSet>

namespace platform {

namespace {

bool isHeader(const QString& line) { return line.trimmed().startsWith(QLatin1Char('[')); }

QString headerName(const QString& line)
{
    QString name = line.trimmed().mid(1);
    const int close = name.indexOf(QLatin1Char(']'));
    if (close >= 0)
        name.truncate(close);
    return name.trimmed();
}

// The key of a "key=value" line, or a null text for a line without "=".
QString keyOf(const QString& line)
{
    const int equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

ProfileFile::ProfileFile(QString path) : path_(std::move(path))
{
    if (!fileExists(path_))
        return;
    std::optional<QByteArray> text = TextFile::readText(path_);
    if (!text) {
        readable_ = false;
        return;
    }
    // An editor's byte order mark would make the first line no section header.
    if (text->startsWith("\xEF\xBB\xBF"))
        text->remove(0, 3);
    for (QByteArray line : text->split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines_.append(decodeFileName(line));
    }
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();  // the break after the last line
}

ProfileFile::ProfileFile(QString path, QStringList lines) : path_(std::move(path)), lines_(std::move(lines)) {}

int ProfileFile::findSection(const QString& section) const
{
    for (int i = 0; i < lines_.size(); ++i)
        if (isHeader(lines_.at(i)) && sameName(headerName(lines_.at(i)), section))
            return i;
    return -1;
}

int ProfileFile::sectionEnd(int header) const
{
    int i = header + 1;
    while (i < lines_.size() && !isHeader(lines_.at(i)))
        ++i;
    return i;
}

int ProfileFile::findKey(int header, const QString& key) const
{
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QString name = keyOf(lines_.at(i));
        if (!name.isNull() && sameName(name, key))
            return i;
    }
    return -1;
}

QString ProfileFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int header = findSection(section);
    const int line = header < 0 ? -1 : findKey(header, key);
    if (line < 0)
        return defaultValue.left(MaxTextLength);
    return valueOf(lines_.at(line));
}

QString ProfileFile::valueOf(const QString& line)
{
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.left(MaxTextLength);
}

QList<std::pair<QString, QString>> ProfileFile::ReadSectionValues(const QString& section) const
{
    QList<std::pair<QString, QString>> values;
    const int header = findSection(section);
    if (header < 0)
        return values;
    QSet<QString> seen;
    const int end = sectionEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QString key = keyOf(lines_.at(i));
        if (key.isNull() || seen.contains(key.toCaseFolded()))
            continue;
        seen.insert(key.toCaseFolded());
        values.append({key, valueOf(lines_.at(i))});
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
        value = qint64(qint32(digits.toUInt(&ok, 16)));
    } else {
        if (digits.isEmpty() || !digits.front().isDigit())
            return std::nullopt;
        value = digits.toLongLong(&ok, 10);
    }
    if (!ok)
        return std::nullopt;
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int(value);
}

int ProfileFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    return ParseInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

bool ProfileFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void ProfileFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QString line = key + QLatin1Char('=') + value;
    int header = findSection(section);
    if (header < 0) {
        lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
        lines_.append(line);
        return;
    }
    const int existing = findKey(header, key);
    if (existing >= 0) {
        lines_[existing] = keyOf(lines_.at(existing)) + QLatin1Char('=') + value;
        return;
    }
    // After the section's last key, before any blank lines that separate it from the next one.
    int at = sectionEnd(header);
    while (at > header + 1 && lines_.at(at - 1).trimmed().isEmpty())
        --at;
    lines_.insert(at, line);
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
    QByteArray bytes;
    for (const QString& line : lines_) {
        bytes.append(encodeFileName(line));
        bytes.append("\r\n", 2);
    }
    return TextFile::replace(path_, bytes);
}

}  // namespace platform
