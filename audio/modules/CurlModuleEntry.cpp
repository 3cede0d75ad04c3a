// The entry of the libcurl module.
#include <curl/curl.h>

#include <memory>

#include "audio/modules/CurlModule.h"
#include "audio/net/CurlTransfer.h"

namespace {

using namespace audio;

void runTransfer(net::TransferTarget& download) { net::CurlTransfer().run(download); }

bool resolveAddress(const std::string& base, const std::string& reference, std::string& resolved) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_URL, reference.c_str(), 0) != CURLUE_OK)
        return false;
    char* full = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &full, 0) != CURLUE_OK) return false;
    resolved = full;
    curl_free(full);
    return true;
}

const modules::CurlModule table = {
    {modules::kCurlModuleAbi, sizeof(modules::CurlModule)},
    &runTransfer,
    &resolveAddress,
};

}  // namespace

TAVRINO_MODULE_ENTRY tavrino_curl_module(const void*) { return &table.header; }
