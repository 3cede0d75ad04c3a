#pragma once
// What the player keeps for the whole process rather than for one window: the named texts, the
// program's name and the hooks tests set. One run of the program opens one window, so none of it
// is ever reset there; tests open many windows in one process and must start each from what a new
// process has.

// Puts every piece of process-wide state back to its value in a process that has just started.
// Call it with no window open: a window alive holds that state, so nothing is reset and the
// answer is false.
bool resetProcessState();

// The main window marks its life here, from the start of its creation to the end of its
// destruction, so a reset never pulls state from under an open one.
void windowOpened();
void windowClosed();
bool windowIsOpen();
