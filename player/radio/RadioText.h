#pragma once
// What the radio reads from a station, as plain functions: the title in its metadata, the name and
// bit rate in its header lines, the buffer's fill, and the format's name and recording extension.

#include "audio/Audio.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A server's text: UTF-8 when it is valid UTF-8, otherwise Latin-1 (older servers send that).
QString TextoDoServidor(const QByteArray& bytes);

// The title in metadata such as StreamTitle='Artist - Song';StreamUrl='';: the text between the
// quote after "StreamTitle=" and the "';" that closes it (a ";" inside the title does not end it);
// without a closing "';", up to the last quote (or the end). Nothing when there is no
// "StreamTitle=".
std::optional<QString> TituloDoMeta(const QByteArray& meta);

// One report drawn from the header lines: the station's name or its bit rate text.
struct LinhaDaEstacao {
    enum class Tipo { Nome, Bitrate } tipo;
    QString texto;  // the name as sent (a leading blank stays), or "bitrate: " and the rest
};
// The reports of a run of zero-terminated lines ended by an empty one, in order. Only lines that
// start exactly with "icy-name:" or "icy-br:" (letter case counts) give one.
std::vector<LinhaDaEstacao> LinhasDaEstacao(const char* lines);

// The share of the download buffer holding data not yet played, truncated and at most 100;
// nothing when the buffer's length cannot be told (-1) or is 0.
std::optional<int> PercentualDoBuffer(audio::QWORD download, audio::QWORD current, audio::QWORD length);

// The format's name: the add-on's names for the type (the last match), then the library's own.
QString NomeDoFormato(audio::DWORD ctype, const audio::PLUGININFO* plugin);
// The recording extension for a format name (compared upper-cased), empty when it has none.
QString ExtensaoDoFormato(const QString& name);
