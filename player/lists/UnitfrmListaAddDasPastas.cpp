#include "player/lists/UnitfrmListaAddDasPastas.h"

#include "platform/ListBox.h"

TfrmListaAddDasPastas::TfrmListaAddDasPastas() : listaAddDasPastas(new platform::ListBox(this)) { hide(); }
