#pragma once
// Saving a list as a PLS playlist (version 2), for players that read no other kind.

#include <QString>
#include <QStringList>

namespace PlsFile {

// Whether a file name asks for a PLS: it ends in ".pls", any letter case.
bool isPlsName(const QString& path);

// Replaces the file as a whole, as ListFile::write does; each entry keeps its file name's bytes.
// Empty entries and entries holding a line break are left out. False on failure.
bool write(const QString& path, const QStringList& entries);

}  // namespace PlsFile
