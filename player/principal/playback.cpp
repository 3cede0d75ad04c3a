// Music playback.
#include "player/principal/Tfrorv3.h"

uint32_t ChannelMP3 = 0;
uint32_t chanorv3 = 0;

void Tfrorv3::kivTracker1ChangedValue(TkivTracker*, int) {}
