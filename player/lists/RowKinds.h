#pragma once
// Whether the texts of many rows of a list name files, folders or nothing, answered together.
// A search for a text that only the folder parts of the entries hold has to know this for nearly
// every row of a list of a million, at once; asked one path at a time that costs seconds.
//
// Here the rows are grouped by their folder, each folder is listed once, and a row's name is
// looked up among the ones its folder lists by a table of the group's names, so a row costs no
// allocation of its own; the folders are listed on a few threads at a time. The answers are
// those FolderListings::kindOf gives: links, names of unknown type, folders that cannot be listed
// and paths that are not plain absolute "folder/name" are asked of the system one by one.
// The kernel's listing is the floor of that: about 0.4 s of processor time a million names. A
// search asks less, so most folders need one stat instead of a listing (FoldersAmongRows).

#include "player/lists/FolderListings.h"

#include <atomic>
#include <vector>

namespace platform {
class TextRows;
}

// The kind of the text of each row in `which` (in that order). Once `stop` is set, the rows not
// yet answered are left Nothing. Reads `rows` from several threads: nothing may change them until
// it returns. Any thread. A folder that does not exist answers Nothing for all its rows at once.
std::vector<FolderListings::Kind> KindsOfRows(const platform::TextRows& rows, const std::vector<int>& which,
                                              const std::atomic<bool>& stop);

// The same for a search, which needs only to tell the folders. A folder whose link count says it
// has no subfolder is not listed: its rows are answered NoFolder, as none of its names can be a
// folder but a link to one. So a row that an earlier answer found not to be a file (its note is
// `notFileNote`: a link to a folder is among those) makes its folder listed all the same; only a
// link to a folder never asked about is missed until something asks about it.
std::vector<FolderListings::Kind> FoldersAmongRows(const platform::TextRows& rows, const std::vector<int>& which,
                                                   unsigned notFileNote);

// Whether a folder's link count tells its subfolders (2 and one more for each) on the file system
// that holds `folder`: ext2/3/4, XFS and tmpfs do; btrfs and most others do not.
bool CountsSubfolders(const char* folder);
