#pragma once
// The player's program block: single-instance test, application, main window, message loop.
// Returns the process's exit code.
int RunPlayer(int argc, char** argv);
