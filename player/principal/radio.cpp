// Web radio: what music playback needs of it until the radio itself is built.
#include "player/principal/Tfrorv3.h"

#include "audio/Audio.h"
#include "platform/ListBox.h"
#include "player/EffectChain.h"

uint32_t chanorv3 = 0;
bool Gravando = false;

void Tfrorv3::ParaRadio()
{
    {
        std::lock_guard<std::mutex> lock(TravaRadio);
        audio::StreamFree(chanorv3);
        chanorv3 = 0;
    }
    RadioQTaTocando = -1;
    RepintaAgora(listaRadios);
}

void Tfrorv3::TocaRadioSelecionada()
{
    // Connecting to the station is the radio's own feature; the request is announced here.
    emit radioRequested(listaRadios->ItemIndex());
}

void Tfrorv3::listaRadiosDblClick() { TocaRadioSelecionada(); }
