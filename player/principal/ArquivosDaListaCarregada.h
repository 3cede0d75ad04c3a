#pragma once
// Which entries of a freshly loaded list name files, learnt on a thread of its own, so the first
// search after start-up need not ask the file system about each entry (a list of a million asks a
// million questions). The thread asks about a copy of the rows; its answers become the rows'
// notes on the window's thread, and only if the list has not changed in the meantime. Like a
// folder scan, it may outlive the window, and it stops at the closing flag.

#include <memory>

class ScanHandOver;
class Tfrorv3;
namespace platform {
class ListBox;
}

// Starts the thread for the list `box` of `window` as it is now; returns at once. User-interface
// thread. Throws std::system_error when no thread can be started.
void AprendeArquivosDaLista(Tfrorv3& window, platform::ListBox* Tfrorv3::*box, std::shared_ptr<ScanHandOver> handOver);
