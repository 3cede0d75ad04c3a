#pragma once
// A hidden window holding one list box; nothing shows or uses it.

#include <QWidget>

namespace platform {
class ListBox;
}

class TfrmListaAddDasPastas : public QWidget {
    Q_OBJECT
public:
    TfrmListaAddDasPastas();
    platform::ListBox* listaAddDasPastas;
};
