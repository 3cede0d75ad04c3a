#include "player/EffectChain.h"

std::mutex TravaRadio;
std::array<audio::HFX, NumeroDeBandas + 1> HandlesFX{};
audio::DX8_PARAMEQ ParamEQ{};
audio::DX8_REVERB ParamReverb{};

float GanhoDaBanda(int position) { return static_cast<float>(15 - position); }

float MixDoReverb(int position)
{
    const long double p = position;
    return static_cast<float>(-0.012L * p * p * p);
}

namespace {

// The attachment itself; the caller holds TravaRadio.
void Anexa(audio::HSTREAM stream)
{
    for (int band = 0; band < NumeroDeBandas; ++band)
        HandlesFX[band] = audio::ChannelSetFX(stream, audio::FX_DX8_PARAMEQ, 1);
    HandlesFX[IndiceReverb] = audio::ChannelSetFX(stream, audio::FX_DX8_REVERB, 1);
    ParamEQ.fGain = 0;
    ParamEQ.fBandwidth = LarguraDaBanda;
    for (int band = 0; band < NumeroDeBandas; ++band) {
        ParamEQ.fCenter = CentrosDasBandas[band];
        audio::FXSetParameters(HandlesFX[band], &ParamEQ);
    }
    audio::FXGetParameters(HandlesFX[IndiceReverb], &ParamReverb);
    ParamReverb.fReverbMix = -96;
    ParamReverb.fReverbTime = 1200;
    ParamReverb.fHighFreqRTRatio = 0.1f;
    audio::FXSetParameters(HandlesFX[IndiceReverb], &ParamReverb);
}

}  // namespace

void AnexaEfeitosSemAplicar(audio::HSTREAM stream)
{
    std::lock_guard<std::mutex> lock(TravaRadio);
    Anexa(stream);
}

bool AnexaEfeitosSemAplicarSe(audio::HSTREAM stream, const std::function<bool()>& ainda)
{
    std::lock_guard<std::mutex> lock(TravaRadio);
    if (!ainda())
        return false;
    Anexa(stream);
    return true;
}

void AjustaBanda(int band, int position)
{
    if (band < 0 || band >= NumeroDeBandas)
        return;
    std::lock_guard<std::mutex> lock(TravaRadio);
    audio::FXGetParameters(HandlesFX[band], &ParamEQ);
    ParamEQ.fGain = GanhoDaBanda(position);
    audio::FXSetParameters(HandlesFX[band], &ParamEQ);
}

void AjustaReverb(int position)
{
    std::lock_guard<std::mutex> lock(TravaRadio);
    audio::FXGetParameters(HandlesFX[IndiceReverb], &ParamReverb);
    ParamReverb.fReverbMix = MixDoReverb(position);
    audio::FXSetParameters(HandlesFX[IndiceReverb], &ParamReverb);
}
