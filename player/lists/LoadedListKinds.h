#pragma once
// Which entries of a list name files, learnt in the background after the list was loaded or a
// playlist file appended to it, so a later search need not ask the file system about each of them
// (a list of a million asks a million questions), and which do not, so the search asks about
// those in full (a link to a folder among them). The list is learnt a slice at a time: the
// user-interface thread hands a thread a copy of the next slice of rows, and that thread's answers
// become the rows' notes on the user-interface thread, only if the list has not changed since the
// learning began; then the next slice goes. So no copy of a whole long list is ever held, and a
// search finds what was learnt so far. Like a folder scan, it may outlive the list and the window,
// and it stops at the closing flag.

#include <memory>

class ListsMailbox;
namespace platform {
class StringListModel;
}

// Starts learning the rows of `list` from row `first` to its end, as they are now; returns at
// once. The answers come back through `mailbox`; a list gone by then is left alone.
// User-interface thread. Throws std::system_error when no thread can be started.
void learnLoadedListKinds(platform::StringListModel& list, std::shared_ptr<ListsMailbox> mailbox, int first = 0);
