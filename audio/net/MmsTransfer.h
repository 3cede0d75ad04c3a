#pragma once
// "mms://" addresses through FFmpeg's protocols: MMS over HTTP first, as most servers that still
// speak MMS offer it, then MMS over TCP. The bytes that come out are the station's ASF stream.
// Built into the FFmpeg module (modules/FfmpegModule.h).

#include "audio/net/Transfer.h"

namespace audio::net {

class MmsTransfer final : public Transfer {
public:
    void run(TransferTarget& download) override;
};

}  // namespace audio::net
