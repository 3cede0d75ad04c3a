// What a second start of the program hands over to this window.
#include "player/window/Tfrorv3.h"

#include "player/window/SecondStarts.h"

uint32_t Tfrorv3::WMCopyData(uint32_t dwData, const std::vector<uint8_t>& block)
{
    return secondStarts_->WMCopyData(dwData, block);
}

bool Tfrorv3::EntregasPendentes() const { return secondStarts_->EntregasPendentes(); }

void Tfrorv3::RestauraETrazParaFrente()
{
    // Minimized or hidden in the tray, the window comes back as the tray icon brings it.
    bandejaClick();
}
