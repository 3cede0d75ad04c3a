// Operations the lists and settings call whose features are not built yet.
#include "player/principal/Tfrorv3.h"
