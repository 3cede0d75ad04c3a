// The add routine: every way a path reaches the lists.
#include "player/principal/Tfrorv3.h"

#include "platform/ListBox.h"

#include <QFileInfo>

void Tfrorv3::AddMusica(const QString& path, int mode)
{
    emit addMusicaRequested(path, mode);
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return;
    const int existing = lista->Items().indexOfCaseless(path);
    if (existing >= 0)
        lista->SetItemIndex(existing);
    else
        lista->Items().add(path);
}
