#pragma once
// The player's program block: single-instance test, application, main window, message loop.
// Returns the process's exit code.

#include <functional>

class Tfrorv3;

// `onWindowCreated`, when given, sees the main window right after its creation (test peers).
int RunPlayer(int argc, char** argv, const std::function<void(Tfrorv3&)>& onWindowCreated = {});
