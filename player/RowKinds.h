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

#include "player/FolderListings.h"

#include <atomic>
#include <vector>

namespace platform {
class TextRows;
}

// The kind of the text of each row in `which` (in that order). Once `stop` is set, the rows not
// yet answered are left Nothing. Reads `rows` from several threads: nothing may change them until
// it returns. Any thread.
std::vector<FolderListings::Kind> KindsOfRows(const platform::TextRows& rows, const std::vector<int>& which,
                                              const std::atomic<bool>& stop);
