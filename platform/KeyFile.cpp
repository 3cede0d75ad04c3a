#include "platform/KeyFile.h"

namespace platform {

namespace {

bool isHeader(const QString& line) { return line.startsWith(QLatin1Char('[')); }

QString headerOf(const QString& group) { return QLatin1Char('[') + group + QLatin1Char(']'); }

}  // namespace

KeyFile::KeyFile(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines_ = text.split(QLatin1Char('\n'));
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
}

int KeyFile::findGroup(const QString& group) const
{
    const QString header = headerOf(group);
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_.at(i).trimmed() == header)
            return i;
    return -1;
}

int KeyFile::groupEnd(int header) const
{
    int end = header + 1;
    while (end < lines_.size() && !isHeader(lines_.at(end)))
        ++end;
    return end;
}

int KeyFile::findKey(int header, const QString& key) const
{
    const int end = groupEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QString& line = lines_.at(i);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && QStringView(line).first(equals).trimmed() == key)
            return i;
    }
    return -1;
}

std::optional<QString> KeyFile::value(const QString& group, const QString& key) const
{
    const int header = findGroup(group);
    if (header < 0)
        return std::nullopt;
    const int line = findKey(header, key);
    if (line < 0)
        return std::nullopt;
    const QString& text = lines_.at(line);
    return text.mid(text.indexOf(QLatin1Char('=')) + 1).trimmed();
}

void KeyFile::addGroup(const QString& group)
{
    if (findGroup(group) >= 0)
        return;
    if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
        lines_ << QString();
    lines_ << headerOf(group);
}

void KeyFile::setValue(const QString& group, const QString& key, const QString& rawValue)
{
    addGroup(group);
    const int header = findGroup(group);
    const QString line = key + QLatin1Char('=') + rawValue;
    const int existing = findKey(header, key);
    if (existing >= 0) {
        lines_[existing] = line;
        return;
    }
    // After the group's last non-empty line, so the blank line before the next group stays.
    int at = groupEnd(header);
    while (at > header + 1 && lines_.at(at - 1).trimmed().isEmpty())
        --at;
    lines_.insert(at, line);
}

QByteArray KeyFile::toBytes() const
{
    QByteArray bytes;
    for (const QString& line : lines_)
        bytes += line.toUtf8() + '\n';
    return bytes;
}

QString KeyFile::escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");  // a reader trims blanks after "="
        else
            out += c;
    }
    return out;
}

QString KeyFile::unescape(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        const QChar next = raw.at(++i);
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: out += QLatin1Char('\\'); out += next; break;  // "\;" of lists stays for the list reader
        }
    }
    return out;
}

}  // namespace platform
