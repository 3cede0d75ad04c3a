#pragma once
// Character scanning over zero-terminated texts in the program's multibyte encoding (UTF-8):
// one step moves over a whole character, so no byte inside a character is ever taken alone.

// The character after the one at p; at the terminating zero it stays there.
const char* PathNextChar(const char* p);
// The first c at or after p, or null when the terminator comes first; asked for the zero
// character itself, the terminator's position.
const char* PathScanChar(const char* p, char c);
