#pragma once
// The association tool's shared routines: one file type registered for the player, the notice
// that associations changed, and the rights test. On this desktop a file type is a MIME type, its
// open command lives in the player's desktop entry, and the default application for the type in
// mimeapps.list: for every user when root runs the tool, else for the user who runs it (see
// platform/FileAssociations.h for where they are written).

#include <QString>
#include <QStringList>
#include <QVariant>

// The player's desktop entry, as file managers and mimeapps.list name it.
inline constexpr char PlayerDesktopId[] = "tavrino.desktop";

// Relative identifiers of built-in local groups.
inline constexpr quint32 DOMAIN_ALIAS_RID_ADMINS = 544;
inline constexpr quint32 DOMAIN_ALIAS_RID_USERS = 545;

// The MIME types a row's extension stands for: the system's for common kinds, else the player's
// own type named after the ProgID ("application/x-" and the ProgID in lower case).
QStringList MimeTypesFor(const QString& extension, const QString& progId);
// Whether the extension's types are the player's own, declared by the tool.
bool IsOwnType(const QString& extension);

// Registers one file type: the player's own types are declared with their pattern, description
// and icon; the desktop entry gets the open command and the types; mimeapps.list makes the player
// the types' default. Stops at the first failed write (what came before stays) and returns false;
// with `notify` set, a complete registration ends with the change notice.
bool RegisterFileType(const QString& extension, const QString& progId, const QString& description,
                      const QString& openCommand, const QString& iconPath, bool notify);

// Writes one value into the key file `keyFile` below the folder `root`, in `group`, converted to
// `kind` (0 string, 1 Boolean, 2 integer, 3 currency, 4 date, 5 time; any other kind writes no
// value but creates the file and group). False when the write fails.
bool WriteRegistryValue(const QString& root, const QString& keyFile, const QString& group, const QString& valueName,
                        const QVariant& value, quint8 kind);

// Rebuilds the desktop's MIME and application databases.
void NotifyAssociationsChanged();

// Whether this run may write the association's folders: a user's own, or root's for every user.
bool CanWriteAssociations();
// The association's files that root refuses to write because a symbolic link stands at them or on
// the way to them (the link's own path, each once), for the player's own types `ownTypes` too.
QStringList LinkedTargets(const QStringList& ownTypes);

// Answers for the effective user: the administrators' group is root alone; every user is in the
// users' group; no other group is known here.
bool IsUserInLocalGroup(quint32 rid);
bool IsUserAdmin();
