// Playlist files.
#include "player/principal/Tfrorv3.h"

#include <QFileInfo>

bool Tfrorv3::EhPlaylist(const QString& path) const
{
    const QString extension = QFileInfo(path).suffix().toUpper();
    return extension == QStringLiteral("ORV3") || extension == QStringLiteral("ORV3R") ||
           extension == QStringLiteral("PLS") || extension == QStringLiteral("M3U");
}

void Tfrorv3::AddPlaylist(const QString&, int) {}
