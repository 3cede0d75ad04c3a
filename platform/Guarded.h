#pragma once
// A value that threads share, reachable only while its lock is held: the lock and what it guards
// cannot be separated, so "Guarded by" is checked by the compiler rather than by a comment.
//
//     Guarded<State> state;
//     state.lock()->count++;                 // one statement under the lock
//     { auto s = state.lock(); s->a = s->b; } // several

#include <mutex>
#include <utility>

namespace platform {

template <class T>
class Guarded {
public:
    template <class... Args>
    explicit Guarded(Args&&... args) : value_(std::forward<Args>(args)...)
    {
    }
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    // Holds the lock for as long as it lives.
    template <class V>
    class Locked {
    public:
        V& operator*() const { return value_; }
        V* operator->() const { return &value_; }

    private:
        friend class Guarded;
        Locked(std::mutex& mutex, V& value) : hold_(mutex), value_(value) {}
        std::unique_lock<std::mutex> hold_;
        V& value_;
    };

    [[nodiscard]] Locked<T> lock() { return Locked<T>(mutex_, value_); }
    [[nodiscard]] Locked<const T> lock() const { return Locked<const T>(mutex_, value_); }

private:
    mutable std::mutex mutex_;
    T value_;
};

}  // namespace platform
