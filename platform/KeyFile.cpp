/*
 * Parses a key file into a flat list of lines and edits it there, without building a tree of
 * groups and keys. Each lookup walks the list again: a group is the index of its header line, and
 * its keys are the lines up to the next header. Edits replace or insert single lines, and joining
 * the list gives the file back. Indexes found earlier hold only until a line is inserted, so an
 * insertion comes last in an edit. Escaping is separate: reading and writing values pass raw text,
 * and callers convert it themselves.
 */
#include "platform/KeyFile.h"

namespace platform {

namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";

bool isHeader(const QByteArray& line) { return line.startsWith('['); }

QByteArray headerOf(const QString& group) { return '[' + group.toUtf8() + ']'; }

}  // namespace

KeyFile::KeyFile(const QByteArray& whole)
{
    // Some editors begin a UTF-8 file with a byte order mark: it is no part of the first line.
    const bool marked = whole.startsWith(ByteOrderMark);
    if (marked)
        byteOrderMark_ = ByteOrderMark;
    const QByteArray bytes = marked ? whole.sliced(byteOrderMark_.size()) : whole;
    if (bytes.isEmpty())
        return;
    // A final line end leaves an empty piece behind: "a\nb\n" splits into "a", "b" and "", and the
    // last is dropped so that it does not count as a line.
    lines_ = bytes.split('\n');
    lastLineEnded_ = bytes.endsWith('\n');
    if (lastLineEnded_)
        lines_.removeLast();
    // The first line alone decides which line end added lines get; existing lines keep their own.
    crLf_ = !lines_.isEmpty() && lines_.first().endsWith('\r');
}

QList<int> KeyFile::findGroups(const QByteArray& header) const
{
    QList<int> found;
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_.at(i).trimmed() == header)
            found << i;
    return found;
}

int KeyFile::groupEnd(int header) const
{
    // The end is exclusive: the index of the next header, or the number of lines for the last
    // group.
    int end = header + 1;
    while (end < lines_.size() && !isHeader(lines_.at(end)))
        ++end;
    return end;
}

int KeyFile::findKey(int header, const QByteArray& key) const
{
    const int end = groupEnd(header);
    for (int i = header + 1; i < end; ++i) {
        const QByteArray& line = lines_.at(i);
        const qsizetype equals = line.indexOf('=');
        // The text before "=" must match whole, so "Key = 1" is found as "Key" but "#Key=1" is
        // not. A line that starts with "=" has no key and is passed over.
        if (equals > 0 && line.first(equals).trimmed() == key)
            return i;
    }
    return -1;
}

QByteArray KeyFile::newLine(const QByteArray& text) const { return crLf_ ? text + '\r' : text; }

void KeyFile::insertLine(int at, const QByteArray& text)
{
    if (at == lines_.size())
        lastLineEnded_ = true;  // a line of ours ends the file, with its line end
    lines_.insert(at, newLine(text));
}

std::optional<QByteArray> KeyFile::value(const QString& group, const QString& key) const
{
    const QByteArray name = key.toUtf8();
    std::optional<QByteArray> found;
    for (int header : findGroups(headerOf(group))) {
        const int line = findKey(header, name);
        if (line >= 0) {
            const QByteArray& text = lines_.at(line);
            // No early return: a later group that holds the key overwrites the answer of an
            // earlier one.
            found = text.mid(text.indexOf('=') + 1).trimmed();
        }
    }
    return found;
}

void KeyFile::addGroup(const QString& group)
{
    const QByteArray header = headerOf(group);
    if (!findGroups(header).isEmpty())
        return;
    // Keeps a blank line between the new group and what precedes it, unless the file is empty or
    // already ends in one.
    if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
        insertLine(lines_.size(), QByteArray());
    insertLine(lines_.size(), header);
}

void KeyFile::setValue(const QString& group, const QString& key, const QString& rawValue)
{
    const QByteArray raw = rawValue.toUtf8();
    editValue(group, key, [&](const std::optional<QByteArray>&) { return raw; });
}

void KeyFile::editValue(const QString& group, const QString& key, const ValueEdit& edit)
{
    // Ensures at least one header exists, which the use of the first one further down relies on.
    addGroup(group);
    const QByteArray name = key.toUtf8();
    const QList<int> headers = findGroups(headerOf(group));
    bool held = false;
    for (int header : headers) {
        const int existing = findKey(header, name);
        if (existing < 0)
            continue;
        held = true;
        QByteArray& line = lines_[existing];
        const QByteArray current = line.mid(line.indexOf('=') + 1).trimmed();
        // Noted before the line is overwritten, so each line keeps the line end it had, even in a
        // file that mixes both kinds.
        const bool crEnded = line.endsWith('\r');
        line = name + '=' + edit(current);
        if (crEnded)
            line += '\r';
    }
    if (held)
        return;
    // After the first group's last non-empty line, so the blank line before the next group stays.
    const int header = headers.first();
    // With the header at 0, keys at 1 and 2, a blank at 3 and the next header at 4, this steps
    // back from 4 to 3 and the new key goes in before the blank.
    int at = groupEnd(header);
    while (at > header + 1 && lines_.at(at - 1).trimmed().isEmpty())
        --at;
    insertLine(at, name + '=' + edit(std::nullopt));
}

QByteArray KeyFile::toBytes() const
{
    QByteArray bytes = byteOrderMark_ + lines_.join('\n');
    if (!lines_.isEmpty() && lastLineEnded_)
        bytes += '\n';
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
        // A lone backslash at the very end has nothing to escape and stays as it is.
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            out += c;
            continue;
        }
        // Taking both characters at once keeps an escaped backslash from starting another escape:
        // two backslashes and an "n" give a backslash and "n", not a line break.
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
