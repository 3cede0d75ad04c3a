#include "audio/detail/Engine.h"

#include <cstdlib>

#include "audio/detail/output/Output.h"

namespace audio::detail {

namespace {
constexpr DWORD kDefaultRate = 44100;
}

Engine& Engine::instance() {
    // Never destroyed: Free (or the exit handler) releases what matters, in order.
    static Engine* engine = new Engine;
    return *engine;
}

int Engine::init(int device, DWORD freq) {
    std::lock_guard guard(lock_);
    if (mixer_) return ERROR_ALREADY;
    int error = ERROR_OK;
    auto output = openOutput(device, int(freq ? freq : kDefaultRate), error);
    if (!output) return error;
    heardClock_.setRate(int(freq));
    mixer_ = std::make_unique<Mixer>(std::move(output), channels_, mixerWake_, heardClock_);
    static const bool exitHandler = [] {
        // A WAV output gets its final header, and threads end, when the program returns from main.
        std::atexit([] { Engine::instance().free(); });
        return true;
    }();
    (void)exitHandler;
    return ERROR_OK;
}

int Engine::free() {
    std::unique_ptr<Mixer> mixer;
    {
        std::lock_guard guard(lock_);
        if (!mixer_) return ERROR_INIT;
        mixer = std::move(mixer_);
    }
    mixer.reset();  // joins the output thread and closes the output
    for (auto& [handle, channel] : channels_.takeIf([](const Channel&) { return true; })) channel->shutdown();
    effects_.takeIf([](const EffectEntry&) { return true; });
    std::lock_guard guard(lock_);
    retired_.clear();
    return ERROR_OK;
}

int Engine::setRunning(bool running) {
    std::lock_guard guard(lock_);
    if (!mixer_) return ERROR_INIT;
    mixer_->setRunning(running);
    return ERROR_OK;
}

int Engine::setVolume(float volume) {
    std::lock_guard guard(lock_);
    if (!mixer_) return ERROR_INIT;
    if (!(volume >= 0.0f && volume <= 1.0f)) return ERROR_ILLPARAM;
    mixer_->setVolume(volume);
    return ERROR_OK;
}

float Engine::volume() const {
    std::lock_guard guard(lock_);
    return mixer_ ? mixer_->volume() : -1.0f;
}

void Engine::channelHalted(const Channel& halted, bool keepQueued) {
    std::vector<std::shared_ptr<Channel>> all;
    channels_.snapshot(all, 0);
    // A stream whose end the output still holds does not count: what it holds is silenced too.
    for (const auto& channel : all)
        if (channel.get() != &halted && channel->mixing()) return;
    std::lock_guard guard(lock_);
    if (mixer_) mixer_->silenceNow(keepQueued);
}

void Engine::channelStarted() {
    std::lock_guard guard(lock_);
    if (mixer_) mixer_->resumeOutput();
}

void Engine::soundChanged() {
    std::lock_guard guard(lock_);
    if (mixer_) mixer_->soundChanged();
}

bool Engine::initialized() const {
    std::lock_guard guard(lock_);
    return mixer_ != nullptr;
}

int Engine::outputRate() const {
    std::lock_guard guard(lock_);
    return mixer_ ? mixer_->rate() : 0;
}

HSTREAM Engine::adopt(std::shared_ptr<Channel> channel) {
    auto* raw = channel.get();
    const HSTREAM handle = channels_.add(std::move(channel));
    raw->start(handle);
    return handle;
}

bool Engine::release(DWORD handle) {
    auto channel = channels_.take(handle);
    if (!channel) return false;
    channel->shutdown();
    effects_.takeIf([&](const EffectEntry& entry) { return entry.channel == handle; });
    retire(std::move(channel));
    mixerWake_.bump();  // the output thread lets go of it at its next look at the channel list
    return true;
}

void Engine::retire(std::shared_ptr<Channel> channel) {
    std::vector<std::shared_ptr<Channel>> done;
    std::lock_guard guard(lock_);
    retired_.push_back(std::move(channel));
    std::erase_if(retired_, [&](auto& c) {
        if (c.use_count() > 1) return false;
        done.push_back(std::move(c));
        return true;
    });
    // `done` is destroyed after the lock is given back (declared before the guard).
}

}  // namespace audio::detail
