// Entry points for effects on channels.
#include "audio/Audio.h"
#include "audio/detail/Engine.h"
#include "audio/detail/Error.h"

namespace audio {

using detail::Engine;
using detail::fail;
using detail::succeed;

HFX ChannelSetFX(DWORD handle, DWORD type, int priority) {
    auto& engine = Engine::instance();
    auto channel = engine.channel(handle);
    if (!channel) return fail(ERROR_HANDLE, HFX(0));
    // Created for the output rate because effects run on the mixed blocks, after the decoder has
    // converted the stream to that rate.
    auto effect = detail::createEffect(type, engine.outputRate());
    if (!effect) return fail(ERROR_ILLTYPE, HFX(0));
    // Must be set before addEffect(), which picks the place in the chain from it. With 5, 3 and 1
    // present, a new 3 goes between the old 3 and the 1.
    effect->priority = priority;
    channel->addEffect(effect);
    engine.soundChanged();
    return succeed(engine.effects().add(std::make_shared<detail::EffectEntry>(detail::EffectEntry{handle, effect})));
}

bool ChannelRemoveFX(DWORD handle, HFX fx) {
    auto& engine = Engine::instance();
    auto channel = engine.channel(handle);
    auto entry = engine.effects().find(fx);
    // An effect of another channel is refused here, before either the table or the chain is
    // touched.
    if (!channel || !entry || entry->channel != handle) return fail(ERROR_HANDLE, false);
    // `entry` still holds the effect after this, so the pointer given to removeEffect() stays
    // valid.
    engine.effects().take(fx);
    channel->removeEffect(entry->effect.get());
    engine.soundChanged();
    return succeed(true);
}

bool FXGetParameters(HFX handle, void* params) {
    auto entry = Engine::instance().effects().find(handle);
    if (!entry) return fail(ERROR_HANDLE, false);
    if (!params) return fail(ERROR_ILLPARAM, false);
    entry->effect->getParameters(params);
    return succeed(true);
}

bool FXSetParameters(HFX handle, const void* params) {
    auto& engine = Engine::instance();
    auto entry = engine.effects().find(handle);
    if (!entry) return fail(ERROR_HANDLE, false);
    // The null check comes first, so setParameters() gets a real pointer; its refusal is reported
    // as the same error.
    if (!params || !entry->effect->setParameters(params)) return fail(ERROR_ILLPARAM, false);
    engine.soundChanged();
    return succeed(true);
}

}  // namespace audio
