#include <strings.h>

#include "audio/modules/Modules.h"
#include "audio/net/Transfer.h"

namespace audio::net {

namespace {
// A transfer whose body lives in a module, loaded on the download thread at the first address
// that needs it.
class ModuleTransfer final : public Transfer {
public:
    using Body = void (*)(TransferTarget& download);
    explicit ModuleTransfer(Body body) : body_(body) {}
    void run(TransferTarget& download) override { body_(download); }

private:
    const Body body_;
};
}  // namespace

std::unique_ptr<Transfer> makeTransfer(std::string_view address) {
    auto has = [&](const char* scheme) {
        size_t n = std::char_traits<char>::length(scheme);
        return address.size() > n && strncasecmp(address.data(), scheme, n) == 0;
    };
    if (has("http://") || has("https://") || has("ftp://")) return std::make_unique<ModuleTransfer>(&modules::runCurlTransfer);
    if (has("mms://") || has("mmsh://") || has("mmst://")) return std::make_unique<ModuleTransfer>(&modules::runMmsTransfer);
    return nullptr;
}

}  // namespace audio::net
