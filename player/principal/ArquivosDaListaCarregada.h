#pragma once
// Which entries of a list name files, learnt in the background after the list was loaded or a
// playlist file appended to it, so a later search need not ask the file system about each of them
// (a list of a million asks a million questions). The list is learnt a slice at a time: the
// window's thread hands a thread a copy of the next slice of rows, and that thread's answers
// become the rows' notes on the window's thread, only if the list has not changed since the
// learning began; then the next slice goes. So no copy of a whole long list is ever held, and a
// search finds what was learnt so far. Like a folder scan, it may outlive the window, and it stops
// at the closing flag.

#include <memory>

class ScanHandOver;
class Tfrorv3;
namespace platform {
class ListBox;
}

// Starts learning the rows of the list `box` of `window` from row `first` to its end, as they are
// now; returns at once. User-interface thread. Throws std::system_error when no thread can be
// started.
void AprendeArquivosDaLista(Tfrorv3& window, platform::ListBox* Tfrorv3::*box, std::shared_ptr<ScanHandOver> handOver,
                            int first = 0);
