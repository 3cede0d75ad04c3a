#include "player/radio/DefaultRadios.h"

// Station addresses live under the reserved ".example" domain, one host per station: public
// stream addresses move often, and a shipped list must never point listeners at a host that
// someone else may take over. Packagers replace the list with their region's stations.
const QStringList& DefaultRadios()
{
    static const QStringList stations = {
        QStringLiteral("http://stream.radiocultura.example/cultura.mp3"),
        QStringLiteral("http://live.nacionalfm.example/nacional-128.mp3"),
        QStringLiteral("http://icecast.classicaonline.example/classica"),
        QStringLiteral("http://stream.jazzcafe.example/jazz.pls"),
        QStringLiteral("http://radio.universitaria.example:8000/aovivo"),
        QStringLiteral("http://listen.bluesnight.example/blues.m3u"),
        QStringLiteral("http://stream.mpbbrasil.example/mpb.mp3"),
        QStringLiteral("http://live.rocknacional.example:8080/rock"),
        QStringLiteral("http://stream.noticias24h.example/noticias.aac"),
        QStringLiteral("http://icecast.lofibeats.example/lofi.ogg"),
        QStringLiteral("http://stream.sambaechoro.example/samba.mp3"),
        QStringLiteral("http://radio.eletronica.example:8000/house"),
        QStringLiteral("http://live.sertanejo.example/sertanejo-64.aac"),
        QStringLiteral("http://stream.worldmusic.example/world.pls"),
        QStringLiteral("http://icecast.antenaeducativa.example/educativa"),
        QStringLiteral("http://stream.forrorraiz.example/forro.mp3"),
        QStringLiteral("http://live.popbrasil.example/pop.m3u"),
        QStringLiteral("http://stream.gospelfm.example/gospel.mp3"),
        QStringLiteral("http://radio.reggaeroots.example:8010/reggae"),
        QStringLiteral("http://stream.bossanova.example/bossa.ogg"),
        QStringLiteral("http://live.esportesaovivo.example/esportes.mp3"),
        QStringLiteral("http://icecast.infantil.example/criancas.mp3"),
        QStringLiteral("http://stream.oldies.example/anos80.mp3"),
        QStringLiteral("mms://media.radiopublica.example/publica"),
    };
    return stations;
}
