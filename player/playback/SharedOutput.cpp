/*
 * Switches the output between music and radio by signalling the source that is not starting to
 * stop.
 */
#include "player/playback/SharedOutput.h"

#include "platform/UiThread.h"

SharedOutput::SharedOutput() : effects_(std::make_shared<EffectChain>()) {}

SharedOutput::~SharedOutput() = default;

void SharedOutput::take(Source source)
{
    platform::requireUiThread("SharedOutput::take");
    emit stopRequested(source == Source::Music ? Source::Radio : Source::Music);
}
