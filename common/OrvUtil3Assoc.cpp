/*
 * Registers audio and player file types with the desktop by turning an extension into MIME types
 * and writing those into key files. Registration looks the extension up in a fixed table, declares
 * the type if the table lacks it, extends the player's desktop entry, claims the default for each
 * type and, for a declared type, installs an icon. The folders are worked out from the environment
 * on each call, so nothing but the constant table is kept between calls. A separate query lists
 * symbolic links standing in the way of these same targets.
 */
#include "common/OrvUtil3Assoc.h"

#include "platform/FileAssociations.h"

#include <QHash>

namespace assoc = platform::FileAssociations;

namespace {

constexpr char DesktopEntryFile[] = "applications/tavrino.desktop";
constexpr char DesktopEntryGroup[] = "Desktop Entry";
constexpr char DefaultsGroup[] = "Default Applications";

// Kinds the desktop already knows, by extension (lower case, with the dot).
const QHash<QString, QStringList>& StandardTypes()
{
    // Built once, on first use, and constant after that, so references and iterators into it stay
    // valid. Keys must be lower case with the dot, because callers lower the extension before
    // looking it up; "mp3" without its dot would miss and count as the player's own type.
    static const QHash<QString, QStringList> types{
        {QStringLiteral(".pls"), {QStringLiteral("audio/x-scpls")}},
        {QStringLiteral(".m3u"), {QStringLiteral("audio/x-mpegurl")}},
        {QStringLiteral(".mp3"), {QStringLiteral("audio/mpeg")}},
        {QStringLiteral(".mp1"), {QStringLiteral("audio/mpeg")}},
        {QStringLiteral(".mp2"), {QStringLiteral("audio/mp2")}},
        {QStringLiteral(".aac"), {QStringLiteral("audio/aac")}},
        {QStringLiteral(".wma"), {QStringLiteral("audio/x-ms-wma")}},
        {QStringLiteral(".aif"), {QStringLiteral("audio/x-aiff")}},
        {QStringLiteral(".aiff"), {QStringLiteral("audio/x-aiff")}},
        {QStringLiteral(".wav"), {QStringLiteral("audio/x-wav")}},
        {QStringLiteral(".wave"), {QStringLiteral("audio/x-wav")}},
        {QStringLiteral(".ogg"), {QStringLiteral("audio/ogg"), QStringLiteral("audio/x-vorbis+ogg")}},
        {QStringLiteral(".flac"), {QStringLiteral("audio/flac")}},
        {QStringLiteral(".m4a"), {QStringLiteral("audio/mp4")}},
    };
    return types;
}

// Icon names follow the MIME type, as icon themes look them up.
QString IconNameOf(const QString& type)
{
    // Copied because replace() edits the string in place: "audio/mpeg" becomes "audio-mpeg".
    QString name = type;
    return name.replace(QLatin1Char('/'), QLatin1Char('-'));
}

bool WriteDesktopEntry(const assoc::Prefixes& prefixes, const QString& openCommand, const QStringList& types)
{
    const QString path = prefixes.data + QLatin1Char('/') + QLatin1String(DesktopEntryFile);
    // Registrations run one extension at a time but share one MimeType value, so the present list
    // is read and extended; starting from an empty one would drop the types added by earlier
    // calls.
    QString typeList = assoc::readValue(path, QLatin1String(DesktopEntryGroup), QStringLiteral("MimeType")).value_or(QString());
    for (const QString& type : types)
        typeList = assoc::withItem(typeList, type);
    struct Value {
        const char* key;
        QVariant value;
        quint8 kind;
    };
    // The entry holds a single Exec, so the latest registration's command serves all its types.
    // MimeType stands last: if an earlier write fails, the new types are not announced.
    const Value values[] = {
        {"Type", QStringLiteral("Application"), assoc::KindString},
        {"Name", QStringLiteral("Tavrino"), assoc::KindString},
        {"GenericName", QStringLiteral("Audio Player"), assoc::KindString},
        {"Exec", openCommand, assoc::KindString},
        {"Terminal", false, assoc::KindBoolean},
        {"Categories", QStringLiteral("AudioVideo;Audio;Player;"), assoc::KindString},
        {"MimeType", typeList, assoc::KindString},
    };
    for (const Value& v : values)
        if (!WriteRegistryValue(prefixes.data, QLatin1String(DesktopEntryFile), QLatin1String(DesktopEntryGroup),
                                QLatin1String(v.key), v.value, v.kind))
            return false;
    return true;
}

bool MakeDefault(const assoc::Prefixes& prefixes, const QString& type)
{
    // Applications listed for a type are tried in order, so the first place makes the player the
    // default.
    return assoc::putFirstInList(prefixes.mimeappsList(), QLatin1String(DefaultsGroup), type,
                                 QLatin1String(PlayerDesktopId));
}

}  // namespace

bool IsOwnType(const QString& extension) { return !StandardTypes().contains(extension.toLower()); }

QStringList MimeTypesFor(const QString& extension, const QString& progId)
{
    const auto standard = StandardTypes().constFind(extension.toLower());
    if (standard != StandardTypes().cend())
        return *standard;
    // A ProgID of "My.List" gives "application/x-my.list". The result has at least one type on
    // either path, which lets callers use first() unchecked.
    return {QStringLiteral("application/x-") + progId.toLower()};
}

bool RegisterFileType(const QString& extension, const QString& progId, const QString& description,
                      const QString& openCommand, const QString& iconPath, bool notify)
{
    const assoc::Prefixes prefixes = assoc::Prefixes::fromEnvironment();
    const QStringList types = MimeTypesFor(extension, progId);
    // An own type comes as a list of exactly one, so first() below covers it fully.
    const bool own = IsOwnType(extension);
    // Only the player's own types get its description and icon; the desktop's types keep theirs.
    // The player's own files (lists, skins) are plain text, which text editors may open too.
    if (own && !assoc::declareMimeType(prefixes, {types.first(), QLatin1Char('*') + extension.toLower(), description,
                                                  IconNameOf(types.first()), QStringLiteral("text/plain")}))
        return false;
    if (!WriteDesktopEntry(prefixes, openCommand, types))
        return false;
    // One extension can bring several types: ".ogg" has two, and each needs its own default.
    for (const QString& type : types)
        if (!MakeDefault(prefixes, type))
            return false;
    // The icon's name must match the one given in the declaration above, so both come from
    // IconNameOf.
    if (own && !assoc::installMimeIcon(prefixes, iconPath, IconNameOf(types.first())))
        return false;
    // The notice follows the writes because the databases are rebuilt from those files. A caller
    // registering many types can pass false and send one notice at the end.
    if (notify)
        NotifyAssociationsChanged();
    return true;
}

bool WriteRegistryValue(const QString& root, const QString& keyFile, const QString& group, const QString& valueName,
                        const QVariant& value, quint8 kind)
{
    return assoc::writeValue(root + QLatin1Char('/') + keyFile, group, valueName, value, kind);
}

void NotifyAssociationsChanged() { assoc::runChangeNotice(assoc::Prefixes::fromEnvironment()); }

bool CanWriteAssociations() { return assoc::prefixesWritable(assoc::Prefixes::fromEnvironment()); }

QStringList LinkedTargets(const QStringList& ownTypes)
{
    const assoc::Prefixes prefixes = assoc::Prefixes::fromEnvironment();
    // These targets must match what RegisterFileType writes; a file added there needs adding here.
    QStringList targets{prefixes.data + QLatin1Char('/') + QLatin1String(DesktopEntryFile), prefixes.package(),
                        prefixes.mimeappsList()};
    // Expects MIME types, not extensions: "application/x-abc" is looked for as
    // "application-x-abc.png".
    for (const QString& type : ownTypes)
        targets << prefixes.mimeIcons() + QLatin1Char('/') + IconNameOf(type) + QStringLiteral(".png");
    QStringList links;
    for (const QString& target : targets) {
        const QString link = assoc::linkAt(target);
        // An empty answer means no link was found. Targets below the same linked folder can report
        // the same link, hence the duplicate test.
        if (!link.isEmpty() && !links.contains(link))
            links << link;
    }
    return links;
}

bool IsUserInLocalGroup(quint32 rid)
{
    switch (rid) {
    case DOMAIN_ALIAS_RID_ADMINS: return assoc::effectiveUserIsRoot();
    case DOMAIN_ALIAS_RID_USERS: return true;
    default: return false;
    }
}

bool IsUserAdmin() { return IsUserInLocalGroup(DOMAIN_ALIAS_RID_ADMINS); }
