/*
 * Turns an effect type number into a new effect with default parameters, built for the output rate
 * it will process sound at.
 */
#include "audio/Audio.h"
#include "audio/detail/fx/Effect.h"
#include "audio/detail/fx/ParamEq.h"
#include "audio/detail/fx/Reverb.h"

namespace audio::detail {

std::shared_ptr<Effect> createEffect(uint32_t type, int outputRate) {
    switch (type) {
    case FX_DX8_PARAMEQ: return std::make_shared<ParamEq>(outputRate);
    case FX_DX8_REVERB: return std::make_shared<Reverb>(outputRate);
    default: return nullptr;
    }
}

}  // namespace audio::detail
