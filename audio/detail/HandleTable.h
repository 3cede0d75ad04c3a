#pragma once
// Maps 32-bit handles to objects. Handles come from one counter shared by every kind of object and
// are never reused while the process runs, so a stale handle of any kind simply finds nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace audio::detail {

uint32_t nextHandle();

template <typename T>
class HandleTable {
public:
    uint32_t add(std::shared_ptr<T> object) {
        const uint32_t handle = nextHandle();
        std::lock_guard guard(lock_);
        objects_.emplace(handle, std::move(object));
        ++version_;
        return handle;
    }

    std::shared_ptr<T> find(uint32_t handle) const {
        std::lock_guard guard(lock_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }

    std::shared_ptr<T> take(uint32_t handle) {
        std::lock_guard guard(lock_);
        auto it = objects_.find(handle);
        if (it == objects_.end()) return nullptr;
        auto object = std::move(it->second);
        objects_.erase(it);
        ++version_;
        return object;
    }

    std::vector<std::pair<uint32_t, std::shared_ptr<T>>> takeIf(
        const std::function<bool(const T&)>& match) {
        std::vector<std::pair<uint32_t, std::shared_ptr<T>>> taken;
        std::lock_guard guard(lock_);
        for (auto it = objects_.begin(); it != objects_.end();) {
            if (match(*it->second)) {
                taken.emplace_back(it->first, std::move(it->second));
                it = objects_.erase(it);
            } else {
                ++it;
            }
        }
        if (!taken.empty()) ++version_;
        return taken;
    }

    // Refills `into` only when the set changed since `seenVersion`; returns the current version.
    uint64_t snapshot(std::vector<std::shared_ptr<T>>& into, uint64_t seenVersion) const {
        std::lock_guard guard(lock_);
        if (version_ == seenVersion) return version_;
        into.clear();
        for (const auto& entry : objects_) into.push_back(entry.second);
        return version_;
    }

private:
    mutable std::mutex lock_;
    // Guarded by lock_:
    std::map<uint32_t, std::shared_ptr<T>> objects_;
    uint64_t version_ = 1;
};

}  // namespace audio::detail
