#pragma once
// What the radio's workers (the connect thread, the stream's download and title callbacks) share
// with the user-interface thread. WebRadio and every worker hold it by shared ownership, so a
// worker that finishes after the window has gone still finds it, closed.

#include "audio/Audio.h"
#include "platform/BlockingUiCall.h"
#include "platform/Guarded.h"
#include "player/playback/EffectChain.h"
#include "player/radio/RadioRecorder.h"

#include <QString>

#include <atomic>
#include <memory>

class WebRadio;

// One connect thread's attempt; a stop gives it up.
struct RadioAttempt {
    std::atomic<bool> givenUp{false};
    audio::HOPENING opening = 0;  // lets a stop abandon the opening before it has a handle
};

struct RadioShared {
    struct State {
        audio::HSTREAM chanorv3 = 0;              // the radio stream
        std::shared_ptr<platform::BlockingUiCall> uiCall;    // to the user-interface thread; null once closed
        std::shared_ptr<RadioAttempt> attempt;  // the running connect thread's attempt
        QString ExtensaoGravacao;                 // from the stream's format; read by the recording
        RadioRecorder recorder;
        // The setting as it was when the recording started: it cannot change during one.
        bool NuncaPararGrava = true;
    };

    RadioShared(WebRadio* owner, std::shared_ptr<EffectChain> effects) : effects(std::move(effects)), owner(owner) {}

    platform::Guarded<State> state;
    // The effects of the stream set up last. Their lock is taken inside `state`'s where a worker
    // needs both, never the other way round.
    const std::shared_ptr<EffectChain> effects;
    // Connect threads running: the current attempt's, and given-up ones still winding down.
    // Counted in before a thread starts, out as its last act.
    std::atomic<int> ThreadConexao{0};
    // The window is going away: workers hand nothing over from now on.
    std::atomic<bool> Destruindo{false};
    // Reached only by work handed over through `uiCall`: that runs on the user-interface thread,
    // and never once FechaRadio has closed the blocking call, which the owner does before it goes.
    WebRadio* const owner;
};
