/*
 * Steps through UTF-8 text by taking each character's length from its lead byte, so the scan
 * compares only at character starts.
 */
#include "platform/PathFunc.h"

const char* PathNextChar(const char* p)
{
    if (*p == '\0')
        return p;
    const auto lead = static_cast<unsigned char>(*p);
    int length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    // A cut-off sequence ends at the terminator rather than past it.
    for (int i = 1; i < length; ++i) {
        if (p[i] == '\0')
            return p + i;
    }
    return p + length;
}

const char* PathScanChar(const char* p, char c)
{
    for (;;) {
        // Tested before the terminator, so a search for the zero character finds it.
        if (*p == c)
            return p;
        if (*p == '\0')
            return nullptr;
        p = PathNextChar(p);
    }
}
