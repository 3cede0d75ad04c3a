#pragma once
// Desktop file associations on freedesktop files: a value writer for key files (desktop entries,
// mimeapps.list), the MIME package of the player's own file types, their icons, and the change
// notice that rebuilds the MIME and desktop databases. Every file is written whole (a new file
// renamed over the old one), so a failure never leaves half a file, and lines that belong to other
// programs are kept. Files are read and written as followsLinks() below says.

#include <QString>
#include <QVariant>

#include <optional>

namespace platform::FileAssociations {

// Environment variables that move the targets, so tests write into temporary folders.
inline constexpr char DataPrefixVariable[] = "TAVRINO_ASSOC_DATA_DIR";
inline constexpr char ConfigPrefixVariable[] = "TAVRINO_ASSOC_CONFIG_DIR";

// What the targets are chosen from.
struct PrefixSources {
    bool root = false;       // the effective user is root
    QString dataOverride;    // the two variables above
    QString configOverride;
    QString dataHome;        // $XDG_DATA_HOME
    QString configHome;      // $XDG_CONFIG_HOME
    QString home;            // the user's home folder
};

// Run by root, the associations are written for every user (/usr/local/share, /etc/xdg); run by
// anyone else, for that user alone ($XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults
// ~/.local/share and ~/.config). The variables above move either.
struct Prefixes {
    QString data;    // desktop entries, MIME packages, icons
    QString config;  // mimeapps.list

    static Prefixes choose(const PrefixSources& sources);
    static Prefixes fromEnvironment();
    QString applications() const { return data + QStringLiteral("/applications"); }
    QString mime() const { return data + QStringLiteral("/mime"); }
    QString mimeappsList() const { return config + QStringLiteral("/mimeapps.list"); }
    QString package() const { return mime() + QStringLiteral("/packages/tavrino.xml"); }
    // The pictures of the MIME types' icons, as "<icon name>.png" in it.
    QString mimeIcons() const { return data + QStringLiteral("/icons/hicolor/48x48/mimetypes"); }
};

// Whether files of the association are reached through symbolic links. Root writes folders that
// other users may be able to write in, so below a prefix it follows none: a link at a target is
// refused, never written through. A user's own files may be links of theirs (a dotfile manager's),
// followed as their other programs follow them.
bool followsLinks();

// The first symbolic link on the way to the target file at `path` (see followsLinks), or empty.
QString linkAt(const QString& path);

// Whether the effective user may create or replace files in both prefixes (each one, or its
// nearest existing parent, can be written in).
bool prefixesWritable(const Prefixes& prefixes);

// Kinds of values the writer knows, and how each is stored as key-file text.
enum ValueKind : quint8 {
    KindString = 0,    // the text, escaped as key files escape strings
    KindBoolean = 1,   // "true" or "false"
    KindInteger = 2,   // a signed 32-bit decimal
    KindCurrency = 3,  // 8 bytes, hexadecimal: the amount x 10,000 as a signed 64-bit little-endian integer
    KindDate = 4,      // 8 bytes, hexadecimal: days since 30 December 1899 as a little-endian double
    KindTime = 5,      // as KindDate, the fraction of a day
};

struct ValueText {
    bool convertible = true;     // false: the value cannot be taken as the kind
    std::optional<QString> raw;  // nothing: the kind writes no value
};
ValueText valueText(const QVariant& value, quint8 kind);

// Writes Key=value in the group of the key file at `path`; the folders, the file and the group
// are created when missing. An unknown kind still creates the group. False when the file cannot
// be read or written or the value not converted; the file is then unchanged.
bool writeValue(const QString& path, const QString& group, const QString& key, const QVariant& value, quint8 kind);
// The unescaped string value, or nothing.
std::optional<QString> readValue(const QString& path, const QString& group, const QString& key);

// Puts `item` first in the list value of `key` in every `group` of the key file at `path`, so
// whichever of repeated groups a reader believes names it (some let the first win, others the
// last). Created as for writeValue; false, with the file unchanged, when it cannot be written.
bool putFirstInList(const QString& path, const QString& group, const QString& key, const QString& item);
// A desktop-entry list value ("a;b;") with `item` first and the other items after it, in order
// and as their own bytes.
QByteArray withFirst(const QByteArray& listValue, const QByteArray& item);
// The list value with `item` added at its end when it is not in it.
QString withItem(const QString& listValue, const QString& item);

// One argument of a desktop entry's Exec line: as it is when it holds no reserved character, else
// in double quotes with '"', '`', '$' and '\' escaped; a percent sign is doubled either way.
QString quoteExecArgument(const QString& argument);

// Whether the desktop can start the program at `programPath` from a desktop entry. Its readers
// look the Exec line's program up before they expand field codes, so a '%' in the path, written
// "%%" as the format demands, names a file that is not there and the whole entry is refused. An
// entry is UTF-8 text, so it cannot name a path whose bytes are not (see FileNameCodec.h).
bool desktopCanStart(const QString& programPath);

// A type the player's MIME package declares.
struct DeclaredType {
    QString type;
    QString glob;     // the file-name pattern
    QString comment;  // the description
    QString icon;     // the icon name
    QString parent;   // the type it is a kind of ("text/plain"), or empty
};
// Declares the type in the player's MIME package; the package's other types stay as they were.
bool declareMimeType(const Prefixes& prefixes, const DeclaredType& declared);
// Copies an icon picture into the icon theme as `iconName`. A missing picture is not an error:
// the association is written all the same.
bool installMimeIcon(const Prefixes& prefixes, const QString& pictureFile, const QString& iconName);

// Rebuilds the MIME and desktop databases of the data prefix (update-mime-database,
// update-desktop-database, run directly with a bounded wait). Missing tools are skipped.
void runChangeNotice(const Prefixes& prefixes);

// Whether the process runs as the system administrator (effective user root).
bool effectiveUserIsRoot();

}  // namespace platform::FileAssociations
