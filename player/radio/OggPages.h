#pragma once
// An Ogg stream cut into its pages as its bytes arrive, keeping the header pages of the logical
// stream under way (identification, comments, setup for Vorbis): a copy taken in the middle of
// the stream plays only with them in front. Pages come out byte for byte as they arrived; bytes
// between pages that belong to no page are dropped. A new beginning-of-stream page (a chained
// stream, as a station sends after a title change) starts a new set of headers.
//
// Not thread-safe: its owner serialises the calls.

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <memory>

class OggPages {
public:
    OggPages();
    ~OggPages();
    OggPages(const OggPages&) = delete;
    OggPages& operator=(const OggPages&) = delete;

    // The next bytes begin a new stream.
    void restart();
    // Hands each page completed by `data` to `page`, in order.
    void feed(const void* data, uint32_t size, const std::function<void(QByteArrayView)>& page);
    // The header pages of the logical stream under way, as far as they have arrived.
    const QByteArray& headerPages() const { return headers_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    QByteArray headers_;
};
