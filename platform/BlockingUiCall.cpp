#include "platform/BlockingUiCall.h"

#include <QThread>

namespace platform {

void BlockingUiCall::Pending::finish(bool hasRun)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (finished)
            return;
        finished = true;
        ran = hasRun;
    }
    done.notify_all();
}

void BlockingUiCall::Pending::release()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        finished = true;
    }
    done.notify_all();
}

BlockingUiCall::BlockingUiCall(QObject* context) : context_(context) {}

bool BlockingUiCall::run(std::function<void()> work)
{
    std::shared_ptr<Pending> pending;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (closed_ || !context_)
            return false;
        if (QThread::currentThread() != context_->thread()) {
            pending = std::make_shared<Pending>();
            std::erase_if(waiting_, [](const std::weak_ptr<Pending>& p) { return p.expired(); });
            waiting_.push_back(pending);
            // Ends the wait also when the posted call is dropped unrun (its context destroyed).
            struct Finisher {
                std::shared_ptr<Pending> pending;
                ~Finisher() { pending->finish(false); }
            };
            auto finisher = std::make_shared<Finisher>();
            finisher->pending = pending;
            // Qt's event queue orders everything written here before the posted call runs, with
            // its own locks and atomics. ThreadSanitizer cannot see those in a Qt not built with
            // it, so there it reports the call's reads of the closure, Finisher and Pending (and
            // Qt's own event, post list and wait conditions) as races with this thread: false.
            // The way back is through Pending::lock, which it does see.
            QMetaObject::invokeMethod(
                context_,
                [work = std::move(work), finisher] {
                    {
                        std::lock_guard<std::mutex> g(finisher->pending->lock);
                        if (finisher->pending->released)
                            return;
                    }
                    work();
                    finisher->pending->finish(true);
                },
                Qt::QueuedConnection);
        }
    }
    if (!pending) {  // already where the work belongs
        work();
        return true;
    }
    std::unique_lock<std::mutex> guard(pending->lock);
    pending->done.wait(guard, [&] { return pending->finished; });
    return pending->ran;
}

void BlockingUiCall::releaseWaiting()
{
    std::vector<std::weak_ptr<Pending>> waiting;
    {
        std::lock_guard<std::mutex> guard(lock_);
        waiting.swap(waiting_);
    }
    for (const auto& weak : waiting) {
        if (auto pending = weak.lock())
            pending->release();
    }
}

void BlockingUiCall::close()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        closed_ = true;
        context_ = nullptr;
    }
    releaseWaiting();
}

bool BlockingUiCall::closed() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return closed_;
}

}  // namespace platform
