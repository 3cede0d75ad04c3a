#pragma once
// The output music and radio share. One of them plays at a time: a source about to start takes
// the output, and the other one is told to stop before the taking returns. Every new stream, of
// either source, gets the same effects (`EffectChain`), which the radio's connect thread also
// reaches under their own lock. Everything else here runs on the user-interface thread.

#include "player/playback/EffectChain.h"

#include <QObject>

#include <memory>

class SharedOutput : public QObject {
    Q_OBJECT
public:
    enum class Source { Music, Radio };

    SharedOutput();
    ~SharedOutput() override;

    // `source` is about to start: the other one has stopped when this returns.
    void take(Source source);

    EffectChain& effects() { return *effects_; }
    // For workers that may outlive the window.
    const std::shared_ptr<EffectChain>& sharedEffects() const { return effects_; }

Q_SIGNALS:
    // `source` must stop now; each source stops itself on hearing its own name.
    void stopRequested(SharedOutput::Source source);

private:
    std::shared_ptr<EffectChain> effects_;
};
