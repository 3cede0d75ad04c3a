// What a second start of the program hands over to this window.
#include "player/principal/Tfrorv3.h"

#include "common/OrvUtil3.h"
#include "platform/FileNameCodec.h"

uint32_t Tfrorv3::WMCopyData(uint32_t dwData, const std::vector<uint8_t>& block)
{
    if (dwData != TAG_COPYDATA)
        return 0;  // not a command line of ours
    // A text that runs to the end of the block without its zero is taken as it stands: the
    // block's length is the limit, never the zero.
    size_t position = 0;
    while (position < block.size() && block[position] != 0) {
        size_t end = position;
        while (end < block.size() && block[end] != 0)
            ++end;
        const QString text = platform::decodeFileName(
            QByteArrayView(reinterpret_cast<const char*>(block.data() + position), qsizetype(end - position)));
        if (!AddMusica(text, 2))
            return 0;  // the texts after a failed one are not added
        position = end + 1;
    }
    return 1;
}

void Tfrorv3::RestauraETrazParaFrente()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}
