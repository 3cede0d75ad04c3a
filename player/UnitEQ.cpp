#include "player/UnitEQ.h"

TfrmEqualizador::TfrmEqualizador(QWidget* owner) : QWidget(owner, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Equalizador"));
    hide();
}

TfrmEqualizador::~TfrmEqualizador() = default;
