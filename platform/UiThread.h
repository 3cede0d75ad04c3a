#pragma once
// Code that touches widgets or the window's state runs on the user-interface thread only. Handlers
// that workers reach through a hand-over say so with requireUiThread(), which stops the program
// with the handler's name instead of letting a wrong call race with the widgets.

namespace platform {

// True on the application's thread (before the application object exists: the program's first).
bool onUiThread();

// Stops the program, naming `where`, unless it runs on the user-interface thread.
void requireUiThread(const char* where);

}  // namespace platform
