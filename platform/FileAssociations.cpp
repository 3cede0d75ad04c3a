/*
 * Stores file type associations in key files, a MIME package and icon files below a data and a
 * config prefix. An edit of a key file or of the package reads it through readStored, changes it
 * in memory and writes it back whole with writeWhole; a file that is there but cannot be read
 * stops the edit. Both helpers ask followsLinks: an ordinary user goes through TextFile, root
 * through NoFollowFiles with the path split by targetOf. Typed values become text in valueText
 * before they reach a key file. runChangeNotice belongs after the writes, since the tools it
 * starts read what was written.
 */
#include "platform/FileAssociations.h"

#include "platform/FileNameCodec.h"
#include "platform/KeyFile.h"
#include "platform/NoFollowFiles.h"
#include "platform/TextFile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform::FileAssociations {

namespace {

constexpr char MimeInfoNamespace[] = "http://www.freedesktop.org/standards/shared-mime-info";
constexpr int ToolWaitMs = 30000;

// An XDG base folder: the variable's value when it is an absolute path, else the default.
QString baseFolder(const QString& value, const QString& fallback)
{
    return QDir::cleanPath(!value.isEmpty() && QDir::isAbsolutePath(value) ? value : fallback);
}

// Where a target is reached from: its prefix, trusted as it is named, and the part below it.
struct Target {
    QString base;
    QString relative;
};

Target targetOf(const QString& path)
{
    const Prefixes prefixes = Prefixes::fromEnvironment();
    // The slash keeps /etc/xdg from matching /etc/xdg2/a. With the prefix /etc/xdg, the path
    // /etc/xdg/b/a.list splits into /etc/xdg and b/a.list; a path below neither prefix has its own
    // folder as the base.
    for (const QString& prefix : {prefixes.data, prefixes.config})
        if (path.startsWith(prefix + QLatin1Char('/')))
            return {prefix, path.mid(prefix.size() + 1)};
    const QFileInfo file(path);
    return {file.path(), file.fileName()};
}

// Missing lets an edit start from nothing, Unreadable stops it. Stored starts as Unreadable, so an
// empty Stored{} reports a failure.
enum class Found { Bytes, Missing, Unreadable };
struct Stored {
    Found found = Found::Unreadable;
    QByteArray bytes;
};

Stored readStored(const QString& path)
{
    if (followsLinks()) {
        // exists follows links, so a link whose target is gone counts as missing.
        if (!QFileInfo::exists(path))
            return {Found::Missing, {}};
        std::optional<QByteArray> bytes = TextFile::readAll(path);
        return bytes ? Stored{Found::Bytes, std::move(*bytes)} : Stored{};
    }
    const Target target = targetOf(path);
    NoFollowFiles::ReadResult read = NoFollowFiles::read(target.base, target.relative, TextFile::MaxStoredTextBytes);
    switch (read.outcome) {
    case NoFollowFiles::Outcome::Done: return {Found::Bytes, std::move(read.bytes)};
    case NoFollowFiles::Outcome::Missing: return {Found::Missing, {}};
    default: return {};
    }
}

QString hexBytes(const unsigned char (&bytes)[8])
{
    QStringList pairs;
    for (unsigned char b : bytes)
        pairs << QStringLiteral("%1").arg(unsigned(b), 2, 16, QLatin1Char('0'));
    return pairs.join(QLatin1Char(','));
}

QString littleEndianInt64(qint64 value)
{
    unsigned char bytes[8];
    qToLittleEndian(value, bytes);
    return hexBytes(bytes);
}

QString littleEndianDouble(double value)
{
    quint64 bits;
    // The bits are copied unchanged into an integer, whose bytes can then be put in order: 1.0
    // gives "00,00,00,00,00,00,f0,3f".
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char bytes[8];
    qToLittleEndian(bits, bytes);
    return hexBytes(bytes);
}

std::optional<double> asNumber(const QVariant& value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    // Infinity and NaN convert without an error, so they are turned down here, before the rounding
    // and casts in valueText.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Days since 30 December 1899, with the time of day as the fraction.
std::optional<double> asDays(const QVariant& value)
{
    static const QDate epoch(1899, 12, 30);
    if (value.typeId() == QMetaType::QDate)
        return double(epoch.daysTo(value.toDate()));
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime when = value.toDateTime();
        // Noon on 1 January 1900 is 2 whole days and 43200000 / 86400000, so 2.5. A time alone has
        // no day part, and a plain number is taken as days already.
        return double(epoch.daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
    }
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().msecsSinceStartOfDay() / 86400000.0;
    return asNumber(value);
}

std::optional<bool> asBoolean(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed();
    if (text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (const std::optional<double> number = asNumber(value))
        return *number != 0;
    return std::nullopt;
}

// The types of the player's package; nothing when it exists but cannot be read.
std::optional<std::vector<DeclaredType>> readPackage(const QString& path)
{
    std::vector<DeclaredType> types;
    const Stored stored = readStored(path);
    if (stored.found == Found::Missing)
        return types;
    if (stored.found == Found::Unreadable)
        return std::nullopt;
    QXmlStreamReader xml(stored.bytes);
    if (xml.readNextStartElement() && xml.name() == QLatin1String("mime-info")) {
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("mime-type")) {
                xml.skipCurrentElement();
                continue;
            }
            DeclaredType declared;
            declared.type = xml.attributes().value(QLatin1String("type")).toString();
            while (xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("glob")) {
                    declared.glob = xml.attributes().value(QLatin1String("pattern")).toString();
                    // Without this the next read would meet the end tag of glob and end the loop
                    // early, losing the rest of this type.
                    xml.skipCurrentElement();
                } else if (xml.name() == QLatin1String("comment")) {
                    declared.comment = xml.readElementText();
                } else if (xml.name() == QLatin1String("icon")) {
                    declared.icon = xml.attributes().value(QLatin1String("name")).toString();
                    xml.skipCurrentElement();
                } else if (xml.name() == QLatin1String("sub-class-of")) {
                    declared.parent = xml.attributes().value(QLatin1String("type")).toString();
                    xml.skipCurrentElement();
                } else {
                    xml.skipCurrentElement();
                }
            }
            types.push_back(declared);
        }
    }
    // A damaged package holds nothing but the player's own declarations, which the rows write
    // again; it is started afresh rather than blocking every registration.
    if (xml.hasError())
        types.clear();
    return types;
}

QByteArray packageBytes(const std::vector<DeclaredType>& types)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(QString::fromLatin1(MimeInfoNamespace));
    xml.writeStartElement(QStringLiteral("mime-info"));
    for (const DeclaredType& declared : types) {
        xml.writeStartElement(QStringLiteral("mime-type"));
        xml.writeAttribute(QStringLiteral("type"), declared.type);
        xml.writeTextElement(QStringLiteral("comment"), declared.comment);
        if (!declared.parent.isEmpty()) {
            // An empty element stays open for attributes until the next thing is written, so its
            // attribute must follow directly.
            xml.writeEmptyElement(QStringLiteral("sub-class-of"));
            xml.writeAttribute(QStringLiteral("type"), declared.parent);
        }
        if (!declared.icon.isEmpty()) {
            xml.writeEmptyElement(QStringLiteral("icon"));
            xml.writeAttribute(QStringLiteral("name"), declared.icon);
        }
        xml.writeEmptyElement(QStringLiteral("glob"));
        xml.writeAttribute(QStringLiteral("pattern"), declared.glob);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

bool writeWhole(const QString& path, const QByteArray& bytes)
{
    if (followsLinks())
        return QDir().mkpath(QFileInfo(path).absolutePath()) && TextFile::replace(path, bytes);
    const Target target = targetOf(path);
    return NoFollowFiles::replace(target.base, target.relative, bytes) == NoFollowFiles::Outcome::Done;
}

// Reads the key file (none yet: an empty one), lets `edit` change it and writes it whole. False,
// with the file unchanged, when it cannot be read or written.
bool editKeyFile(const QString& path, const std::function<void(KeyFile&)>& edit)
{
    const Stored stored = readStored(path);
    if (stored.found == Found::Unreadable)
        return false;  // writing it now would lose what could not be read
    KeyFile file(stored.bytes);
    edit(file);
    return writeWhole(path, file.toBytes());
}

QStringList listItems(const QString& listValue)
{
    QStringList items = listValue.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Trimming can empty a part that the split kept: " a ;;b; " becomes "a", "b" and "", and the
    // last is removed afterwards.
    for (QString& item : items)
        item = item.trimmed();
    items.removeAll(QString());
    return items;
}

void runTool(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // False after 30 seconds or when the tool never started. The short second wait lets a killed
    // process end before QProcess is destroyed.
    if (!process.waitForFinished(ToolWaitMs)) {
        process.kill();
        process.waitForFinished(1000);
    }
}

}  // namespace

Prefixes Prefixes::choose(const PrefixSources& sources)
{
    // For root the XDG variables and the home folder play no part; an override, when not empty,
    // wins for root and ordinary users alike.
    const QString data = sources.root ? QStringLiteral("/usr/local/share")
                                      : baseFolder(sources.dataHome, sources.home + QStringLiteral("/.local/share"));
    const QString config = sources.root ? QStringLiteral("/etc/xdg")
                                        : baseFolder(sources.configHome, sources.home + QStringLiteral("/.config"));
    return {sources.dataOverride.isEmpty() ? data : QDir::cleanPath(sources.dataOverride),
            sources.configOverride.isEmpty() ? config : QDir::cleanPath(sources.configOverride)};
}

Prefixes Prefixes::fromEnvironment()
{
    // The values are matched to the fields of PrefixSources by position, and five of them are
    // strings, so a swapped pair would still compile.
    return choose({effectiveUserIsRoot(), qEnvironmentVariable(DataPrefixVariable),
                   qEnvironmentVariable(ConfigPrefixVariable), qEnvironmentVariable("XDG_DATA_HOME"),
                   qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath()});
}

bool followsLinks() { return !effectiveUserIsRoot(); }

QString linkAt(const QString& path)
{
    if (followsLinks())
        return {};
    const Target target = targetOf(path);
    return NoFollowFiles::firstLink(target.base, target.relative);
}

bool prefixesWritable(const Prefixes& prefixes)
{
    for (const QString& prefix : {prefixes.data, prefixes.config}) {
        QString folder = prefix;
        // A prefix need not exist yet: the nearest folder above it that does is tested, so for a
        // missing /home/u/.config that is /home/u. The root folder ends the climb.
        while (!QFileInfo::exists(folder) && folder != QStringLiteral("/"))
            folder = QFileInfo(folder).path();
        // Making an entry in a folder takes both write and search permission. AT_EACCESS asks for
        // the effective user, the one effectiveUserIsRoot goes by.
        if (::faccessat(AT_FDCWD, encodeFileName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0)
            return false;
    }
    return true;
}

// Three answers are possible: not convertible, convertible with a text, and convertible without
// one, for kinds outside the cases; writeValue then makes the group and no value.
ValueText valueText(const QVariant& value, quint8 kind)
{
    switch (kind) {
    case KindString:
        return {true, KeyFile::escape(value.toString())};
    case KindBoolean:
        if (const std::optional<bool> flag = asBoolean(value))
            return {true, *flag ? QStringLiteral("true") : QStringLiteral("false")};
        return {false, {}};
    case KindInteger: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        if (!ok || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return {false, {}};
        return {true, QString::number(number)};
    }
    case KindCurrency: {
        const std::optional<double> amount = asNumber(value);
        // Four decimals are kept as a whole number: 1.5 becomes 15000, or 0x3a98, and is stored as
        // "98,3a,00,00,00,00,00,00". The limit lies just below the largest qint64, about 9.22e18,
        // so the cast cannot overflow.
        const double scaled = amount ? std::round(*amount * 10000.0) : 0;
        if (!amount || std::fabs(scaled) >= 9.2e18)
            return {false, {}};
        return {true, littleEndianInt64(qint64(scaled))};
    }
    case KindDate:
    case KindTime: {
        const std::optional<double> days = asDays(value);
        if (!days)
            return {false, {}};
        // A time keeps just the fraction, counted up from the day's start even before the epoch:
        // 18:00 on 29 December 1899 is -0.25, and -0.25 - (-1) = 0.75.
        return {true, littleEndianDouble(kind == KindTime ? *days - std::floor(*days) : *days)};
    }
    default:
        return {true, std::nullopt};
    }
}

bool writeValue(const QString& path, const QString& group, const QString& key, const QVariant& value, quint8 kind)
{
    // Converted before the file is touched, so a value that does not fit its kind leaves the file
    // as it was.
    const ValueText text = valueText(value, kind);
    if (!text.convertible)
        return false;
    return editKeyFile(path, [&](KeyFile& file) {
        if (text.raw)
            file.setValue(group, key, *text.raw);
        else
            file.addGroup(group);
    });
}

std::optional<QString> readValue(const QString& path, const QString& group, const QString& key)
{
    const Stored stored = readStored(path);
    if (stored.found != Found::Bytes)
        return std::nullopt;
    const std::optional<QByteArray> raw = KeyFile(stored.bytes).value(group, key);
    if (!raw)
        return std::nullopt;
    return KeyFile::unescape(QString::fromUtf8(*raw));
}

bool putFirstInList(const QString& path, const QString& group, const QString& key, const QString& item)
{
    const QByteArray first = item.toUtf8();
    return editKeyFile(path, [&](KeyFile& file) {
        file.editValue(group, key, [&](const std::optional<QByteArray>& current) {
            return withFirst(current.value_or(QByteArray()), first);
        });
    });
}

// Moves the item to the front or adds it there: "a;b;c;" with "b" gives "b;a;c;". It works on
// bytes, so the other items pass through without being decoded.
QByteArray withFirst(const QByteArray& listValue, const QByteArray& item)
{
    QList<QByteArray> items;
    for (const QByteArray& part : listValue.split(';')) {
        const QByteArray trimmed = part.trimmed();
        if (!trimmed.isEmpty() && trimmed != item)
            items << trimmed;
    }
    items.prepend(item);
    return items.join(';') + ';';
}

// Adds at the end and leaves an item that is there in its place: "a; b" with "b" gives "a;b;",
// with "c" it gives "a;b;c;".
QString withItem(const QString& listValue, const QString& item)
{
    QStringList items = listItems(listValue);
    if (!items.contains(item))
        items << item;
    return items.join(QLatin1Char(';')) + QLatin1Char(';');
}

QString quoteExecArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString text = argument;
    // A '%' starts a field code in an Exec line, so it is doubled, quotes or not. It is not among
    // the reserved characters, so 50% becomes 50%% without quotes.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    const bool needsQuotes =
        text.isEmpty() || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return reserved.contains(c); });
    if (!needsQuotes)
        return text;
    QString quoted = QStringLiteral("\"");
    for (QChar c : text) {
        // Inside the quotes these four characters still have a meaning and get a backslash: /a
        // b/$x becomes "/a b/\$x". An empty argument becomes "", or it would vanish from the line.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

bool desktopCanStart(const QString& programPath)
{
    return !programPath.contains(QLatin1Char('%')) &&
           std::none_of(programPath.cbegin(), programPath.cend(), [](QChar c) { return isEscapedByte(c.unicode()); });
}

bool declareMimeType(const Prefixes& prefixes, const DeclaredType& declared)
{
    const QString path = prefixes.package();
    std::optional<std::vector<DeclaredType>> types = readPackage(path);
    if (!types)
        return false;
    // Types are matched by exact name. A match is replaced whole in its place, so declaring a type
    // twice leaves one entry with the later details.
    auto same =
        std::find_if(types->begin(), types->end(), [&](const DeclaredType& t) { return t.type == declared.type; });
    if (same != types->end())
        *same = declared;
    else
        types->push_back(declared);
    return writeWhole(path, packageBytes(*types));
}

bool installMimeIcon(const Prefixes& prefixes, const QString& pictureFile, const QString& iconName)
{
    // A picture that is absent or unreadable counts as success, so the icon cannot hold up a
    // registration; false means that the write failed.
    if (!QFileInfo(pictureFile).isFile())
        return true;
    const std::optional<QByteArray> picture = TextFile::readAll(pictureFile);
    if (!picture)
        return true;
    // Logo.PNG with the icon name x is stored as x.png.
    const QString suffix = QFileInfo(pictureFile).suffix().toLower();
    return writeWhole(prefixes.mimeIcons() + QLatin1Char('/') + iconName + QLatin1Char('.') + suffix, *picture);
}

// Each tool runs only when its folder is there, and each may hold the caller for about 31 seconds
// if it hangs: 30 seconds of waiting and one after the kill.
void runChangeNotice(const Prefixes& prefixes)
{
    if (QFileInfo::exists(prefixes.mime() + QStringLiteral("/packages")))
        runTool(QStringLiteral("update-mime-database"), {prefixes.mime()});
    if (QFileInfo(prefixes.applications()).isDir())
        runTool(QStringLiteral("update-desktop-database"), {prefixes.applications()});
}

bool effectiveUserIsRoot() { return ::geteuid() == 0; }

}  // namespace platform::FileAssociations
