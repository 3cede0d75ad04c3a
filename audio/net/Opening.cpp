#include "audio/net/Opening.h"

#include <map>
#include <set>

#include "audio/net/Download.h"

namespace audio::net {

Opening::End Opening::ended() const {
    std::lock_guard guard(lock_);
    return end_;
}

int Opening::error() const { return ended() == End::Expired ? ERROR_TIMEOUT : ERROR_ABANDONED; }

void Opening::watch(std::shared_ptr<Download> download) {
    bool over;
    {
        std::lock_guard guard(lock_);
        current_ = download;
        over = end_ != End::None;
    }
    if (over) download->abandon();
}

void Opening::unwatch() {
    std::lock_guard guard(lock_);
    current_.reset();
}

void Opening::end(End why) {
    std::shared_ptr<Download> current;
    {
        std::lock_guard guard(lock_);
        if (end_ != End::None) return;
        end_ = why;
        current = current_;
    }
    if (current) current->abandon();
}

OpeningDeadline::OpeningDeadline(std::shared_ptr<Opening> opening, std::chrono::steady_clock::time_point deadline) {
    watcher_ = std::thread([this, opening = std::move(opening), deadline] {
        std::unique_lock guard(lock_);
        if (!done_.wait_until(guard, deadline, [&] { return finished_; })) opening->expire();
    });
}

OpeningDeadline::~OpeningDeadline() {
    {
        std::lock_guard guard(lock_);
        finished_ = true;
    }
    done_.notify_all();
    watcher_.join();
}

namespace openings {

namespace {

struct Registry {
    std::mutex lock;
    // Guarded by lock:
    std::map<HOPENING, std::shared_ptr<Opening>> handles;
    std::set<std::shared_ptr<Opening>> running;
    HOPENING next = 1;
};

Registry& registry() {
    static Registry* r = new Registry;  // outlives every thread that may still open at exit
    return *r;
}

}  // namespace

HOPENING create() {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    HOPENING handle = r.next++;
    if (r.next == 0) r.next = 1;
    r.handles.emplace(handle, std::make_shared<Opening>());
    return handle;
}

std::shared_ptr<Opening> find(HOPENING handle) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    auto it = r.handles.find(handle);
    return it == r.handles.end() ? nullptr : it->second;
}

bool release(HOPENING handle) {
    auto& r = registry();
    std::lock_guard guard(r.lock);
    return r.handles.erase(handle) > 0;
}

std::shared_ptr<void> inProgress(const std::shared_ptr<Opening>& opening) {
    auto& r = registry();
    {
        std::lock_guard guard(r.lock);
        r.running.insert(opening);
    }
    return std::shared_ptr<void>(nullptr, [opening](void*) {
        auto& r = registry();
        std::lock_guard guard(r.lock);
        r.running.erase(opening);
    });
}

void abandonAll() {
    std::set<std::shared_ptr<Opening>> running;
    {
        auto& r = registry();
        std::lock_guard guard(r.lock);
        running = r.running;
    }
    for (const auto& opening : running) opening->abandon();
}

}  // namespace openings

}  // namespace audio::net
