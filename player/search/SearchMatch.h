#pragma once
// Which entries of a list a search text finds. Pure functions, so every rule of the match is
// tested on its own, and the search pass over a long list stays one cheap walk.
//
// An entry is found when the search text occurs, as one run of characters, in the entry's
// display name (what its row shows). Unless letter case is to matter, only the letters a to z
// ignore case; accented letters are compared as they stand. "_" counts as a blank on both sides.

#include "player/lists/FolderListings.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

namespace platform {
class StringListModel;
class TextRows;
}

// The search text as the match compares it.
QString NeedleDeBusca(const QString& text, bool caseSensitive);

// True when `needle` (made by NeedleDeBusca with the same `caseSensitive`) occurs in `name`.
bool ContemNaBusca(QStringView name, QStringView needle, bool caseSensitive);

// The rows of `list` whose display name holds the search text, in list order. `kindOf` answers
// the display name's one file-system question (a folder's entry shows whole); it is asked only
// for an entry whose file-name part lacks the text while the whole entry holds it, since only
// then can the answer change the result, and only when the row's note does not already tell.
std::vector<int> LinhasDaBusca(platform::StringListModel& list, const QString& text, bool caseSensitive,
                               const std::function<FolderListings::Kind(const QString&)>& kindOf);
// The same with every question of the pass answered at once: the kind of each of the given rows.
using KindsOf = std::function<std::vector<FolderListings::Kind>(const platform::TextRows&, const std::vector<int>& rows)>;
std::vector<int> LinhasDaBusca(platform::StringListModel& list, const QString& text, bool caseSensitive,
                               const KindsOf& kindsOf);
// The same with the real file system (FoldersAmongRows): a search for an artist whose files lie
// in a folder of that name asks about every one of them not yet known to be a file; a folder
// without subfolders answers for its rows by one stat, any other is listed once.
std::vector<int> LinhasDaBusca(platform::StringListModel& list, const QString& text, bool caseSensitive);

// The entries of `entries` whose display name holds the search text, in list order, one result
// per matching row. `isFolder` answers the display name's one file-system question (a folder's
// entry shows whole); it is asked only for an entry whose file-name part lacks the text while the
// whole entry holds it, since only then can the answer change the result.
QStringList ResultadosDaBusca(const QStringList& entries, const QString& text, bool caseSensitive,
                              const std::function<bool(const QString&)>& isFolder);

// What a result row shows: a mark, then the entry's display name.
QString LinhaDoResultado(const QString& entry);

// The same with the real file system.
QStringList ResultadosDaBusca(const QStringList& entries, const QString& text, bool caseSensitive);
