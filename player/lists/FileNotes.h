#pragma once
// Which entries of a list name files, kept as each row's note: a pass over a long list then asks
// the file system only about rows it has not learnt yet. The lists learn it as they load and
// scan; the search reads it and keeps what its own passes find.

#include "player/lists/FolderListings.h"

#include <QtGlobal>

#include <atomic>
#include <functional>
#include <vector>

namespace platform {
class StringListModel;
class TextRows;
}

// What the file system said of an entry, kept as its row's note in the list. A file stays a
// file, so a later pass need not ask again, while a folder may go missing and a missing entry may
// yet appear (a drive plugged in): those are asked every time, and in full, as any of them may be
// a link to a folder, which a folder without subfolders does not tell (FoldersAmongRows).
enum NotaDaBusca : unsigned { NaoPerguntado = 0, EhArquivo = 1, NaoEhArquivo = 2 };

// What `kindOf` says of each row of `rows`, as the row's note, asked from the top; once `stop` is
// set the rest are left NaoPerguntado. For a thread of its own: it touches nothing but its
// arguments.
std::vector<NotaDaBusca> QuaisSaoArquivos(const platform::TextRows& rows,
                                          const std::function<FolderListings::Kind(const QString&)>& kindOf,
                                          const std::atomic<bool>& stop);
// The same with the real file system, many at once (KindsOfRows); rows noted as files are not
// asked about again.
std::vector<NotaDaBusca> QuaisSaoArquivos(const platform::TextRows& rows, const std::atomic<bool>& stop);
// Keeps `notes` (from QuaisSaoArquivos over the rows `list` had from row `first` on when its
// changes() were `changes`) as the rows' notes, unless the list has changed since; a row left
// unasked keeps the note it has. Returns whether it did.
bool AnotaArquivos(platform::StringListModel& list, quint64 changes, const std::vector<NotaDaBusca>& notes,
                   int first = 0);
