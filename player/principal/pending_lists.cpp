// Operations the lists and settings call whose features are not built yet.
#include "player/principal/Tfrorv3.h"

// Named texts of the interface, until the text table takes them over.
QString TxtAdicionarMusicas = QStringLiteral("Adicionar músicas na playlist");
QString TxtFiltroMusicas =
    QStringLiteral("Músicas mais comuns|*.mp3;*.wma;*.wav;*.wave;*.aac;*.m4a;*.ogg;*.flac|Todos os arquivos|*");

void Tfrorv3::AddPastaComTodasMusicas(const QString&, bool) {}  // the folder scan

void Tfrorv3::CarregaLinguagemX() {}  // the English texts
