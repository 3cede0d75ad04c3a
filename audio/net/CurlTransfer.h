#pragma once
// HTTP, HTTPS and FTP downloads through libcurl's multi interface, so the thread can sleep in
// one poll that a stop or a drained buffer interrupts, and can pause the transfer while the
// buffer is full. Built into the libcurl module (modules/CurlModule.h).

#include "audio/net/Transfer.h"

namespace audio::net {

class CurlTransfer final : public Transfer {
public:
    void run(TransferTarget& download) override;
};

}  // namespace audio::net
