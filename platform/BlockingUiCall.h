#pragma once
// Work that a worker thread hands to the user-interface thread and waits for, as the radio's
// status messages are. The worker blocks until the work has run, so what it passes stays valid
// while it is read. Once closed (the window is going away) nothing more is handed over and every
// worker still waiting is released at once; a worker never blocks on a window being destroyed.
//
// Thread rules: run() from any thread (on the context's own thread it runs the work directly);
// close() and releaseWaiting() from the context's thread. Nobody may hold a lock that the
// user-interface thread takes while calling run().

#include <QObject>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class BlockingUiCall {
public:
    explicit BlockingUiCall(QObject* context);

    // Runs `work` on the context's thread and waits until it ran. False, without running it, when
    // the call is closed or the wait was released.
    bool run(std::function<void()> work);
    // Workers waiting now are let go and their work will not run (used before freeing what they
    // belong to, so the freeing need not wait for them).
    void releaseWaiting();
    // From now on nothing is handed over; workers waiting are let go.
    void close();
    bool closed() const;

private:
    struct Pending {
        std::mutex lock;
        std::condition_variable done;
        // Guarded by lock:
        bool finished = false;
        bool released = false;
        bool ran = false;
        void finish(bool ran);
        void release();
    };

    mutable std::mutex lock_;
    // Guarded by lock_:
    QObject* context_;
    bool closed_ = false;
    std::vector<std::weak_ptr<Pending>> waiting_;
};

}  // namespace platform
