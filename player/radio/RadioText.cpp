/*
 * Turns what a station and the audio library deliver into text and numbers to show. Titles and
 * header lines are cut out as bytes first and decoded last by TextoDoServidor, so the searches for
 * quotes and semicolons do not depend on the encoding. ExtensaoDoFormato works from a format name
 * such as NomeDoFormato builds, not from the type code. The functions keep no state between calls.
 */
#include "player/radio/RadioText.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

QString TextoDoServidor(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error too, so a lone byte E9 goes
    // to Latin-1 and reads as é.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

std::optional<QString> TituloDoMeta(const QByteArray& meta)
{
    static const QByteArray key = "StreamTitle=";
    const int start = meta.indexOf(key);
    if (start < 0)
        return std::nullopt;
    int from = start + key.size();
    QByteArray rest = meta.mid(from);
    if (rest.startsWith('\'')) {
        rest.remove(0, 1);
        // Quote and semicolon are searched as a pair, so 'Rock 'n' Roll; Live'; gives Rock 'n'
        // Roll; Live. An empty title gives an empty string, not nullopt.
        int end = rest.indexOf("';");
        if (end < 0)
            end = rest.lastIndexOf('\'');
        if (end >= 0)
            rest.truncate(end);
    } else {
        const int end = rest.indexOf(';');
        if (end >= 0)
            rest.truncate(end);
    }
    return TextoDoServidor(rest);
}

std::vector<LinhaDaEstacao> LinhasDaEstacao(const char* lines)
{
    std::vector<LinhaDaEstacao> reports;
    // Each step jumps over the line and its zero, so the run must end in an empty line; a null
    // pointer gives no reports.
    for (const char* line = lines; line && *line; line += std::strlen(line) + 1) {
        if (std::strncmp(line, "icy-name:", 9) == 0)
            reports.push_back({LinhaDaEstacao::Tipo::Nome, TextoDoServidor(QByteArray(line + 9))});
        else if (std::strncmp(line, "icy-br:", 7) == 0)
            reports.push_back({LinhaDaEstacao::Tipo::Bitrate, QStringLiteral("bitrate: ") + TextoDoServidor(QByteArray(line + 7))});
    }
    return reports;
}

std::optional<int> PercentualDoBuffer(audio::QWORD download, audio::QWORD current, audio::QWORD length)
{
    if (length == audio::QWORD(-1) || length == 0 || download == audio::QWORD(-1) || current == audio::QWORD(-1))
        return std::nullopt;
    // With 5000 downloaded, 2000 played and a length of 4000 the share is 3000 * 100 / 4000 = 75;
    // with 6100 downloaded it would be 102 and becomes 100.
    const int64_t unplayed = int64_t(download) - int64_t(current);
    // The library may take one block past the buffer's length; a share stays within the whole.
    return int(std::min<int64_t>(unplayed * 100 / int64_t(length), 100));
}

QString NomeDoFormato(audio::DWORD ctype, const audio::PLUGININFO* plugin)
{
    QString name;
    if (plugin) {
        for (audio::DWORD i = 0; i < plugin->formatc; ++i) {
            if (plugin->formats[i].ctype == ctype)
                name = QString::fromUtf8(plugin->formats[i].name);
        }
    }
    switch (ctype) {
    case audio::CTYPE_STREAM_OGG: name += QStringLiteral("Ogg Vorbis"); break;
    case audio::CTYPE_STREAM_MP1: name += QStringLiteral("MPEG layer 1"); break;
    case audio::CTYPE_STREAM_MP2: name += QStringLiteral("MPEG layer 2"); break;
    case audio::CTYPE_STREAM_MP3: name += QStringLiteral("MPEG layer 3"); break;
    case audio::CTYPE_STREAM_AIFF: name += QStringLiteral("Audio IFF"); break;
    case audio::CTYPE_STREAM_WAV: name += QStringLiteral("Wave"); break;
    case audio::CTYPE_STREAM_WAV_PCM: name += QStringLiteral("PCM WAVE"); break;
    case audio::CTYPE_STREAM_WAV_FLOAT: name += QStringLiteral("Floating-point WAVE"); break;
    default: break;
    }
    return name;
}

QString ExtensaoDoFormato(const QString& name)
{
    static const struct {
        const char* nome;
        const char* extensao;
    } tabela[] = {
        {"OGG VORBIS", ".ogg"},          {"MPEG LAYER 1", ".mp1"}, {"MPEG LAYER 2", ".mp2"},
        {"MPEG LAYER 3", ".mp3"},        {"AUDIO IFF", ".aif"},    {"WINDOWS MEDIA AUDIO", ".wma"},
        {"ADVANCED AUDIO CODING", ".aac"},
    };
    const QString upper = name.toUpper();
    for (const auto& entry : tabela) {
        // Whole names are compared: "MPEG layer 3" gives ".mp3", while "Wave" has no entry and
        // gives an empty string.
        if (upper == QLatin1String(entry.nome))
            return QLatin1String(entry.extensao);
    }
    return QString();
}
