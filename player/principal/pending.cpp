// Handlers the window's controls and menus are bound to whose features come later: each is
// completed by its own feature, in that feature's file.
#include "player/principal/Tfrorv3.h"

// web radio and recording
void Tfrorv3::btPararRadioClick() {}
void Tfrorv3::btRadioPrevClick() {}
void Tfrorv3::btRadioNextClick() {}
void Tfrorv3::cbDirectConnectionClick() {}
void Tfrorv3::retentaTocarTimerTimer() {}
void Tfrorv3::btGravarRadioClick() {}
void Tfrorv3::chkNuncaPararGravaClick() {}
void Tfrorv3::TimerTaGravandoTimer() {}
