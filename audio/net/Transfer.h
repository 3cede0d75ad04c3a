#pragma once
// A protocol's way of fetching an address into a download. run() is the body of the download
// thread: it returns when the transfer is over, after telling the download how it ended.

#include <chrono>
#include <memory>
#include <string_view>

namespace audio::net {

class TransferTarget;

// A download that receives nothing for this long is over; so is one whose headers take longer.
inline constexpr std::chrono::seconds kIdleTimeout{10};
inline constexpr std::chrono::seconds kHeaderTimeout{15};

class Transfer {
public:
    virtual ~Transfer() = default;
    virtual void run(TransferTarget& download) = 0;
};

// The transfer for the address's scheme, or null when the scheme is not a network one we play.
std::unique_ptr<Transfer> makeTransfer(std::string_view address);

}  // namespace audio::net
