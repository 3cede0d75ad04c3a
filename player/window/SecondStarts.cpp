#include "player/window/SecondStarts.h"

#include "common/OrvUtil3.h"
#include "platform/FileNameCodec.h"

#include <QElapsedTimer>
#include <QMetaObject>

namespace {

// How long one turn of adding holds the event loop.
constexpr qint64 DuracaoDoTurnoMs = 15;

// The zero-terminated texts of a block, up to the first empty one. A text that runs to the end of
// the block without its zero is taken as it stands: the block's length is the limit, never the zero.
QStringList TextosDoBloco(const std::vector<uint8_t>& block)
{
    QStringList texts;
    size_t position = 0;
    while (position < block.size() && block[position] != 0) {
        size_t end = position;
        while (end < block.size() && block[end] != 0)
            ++end;
        texts << platform::decodeFileName(
            QByteArrayView(reinterpret_cast<const char*>(block.data() + position), qsizetype(end - position)));
        position = end + 1;
    }
    return texts;
}

qsizetype CaracteresDe(const QStringList& texts)
{
    qsizetype characters = 0;
    for (const QString& text : texts)
        characters += text.size();
    return characters;
}

}  // namespace

SecondStarts::SecondStarts(Window window) : window_(std::move(window)) {}

uint32_t SecondStarts::WMCopyData(uint32_t dwData, const std::vector<uint8_t>& block)
{
    if (dwData != TAG_COPYDATA)
        return 0;  // not a command line of ours
    QStringList texts = TextosDoBloco(block);
    if (texts.isEmpty())
        return 1;  // a start without arguments
    const qsizetype characters = CaracteresDe(texts);
    if (textosPendentes_ + texts.size() > MaxTextosPendentes ||
        caracteresPendentes_ + characters > MaxCaracteresPendentes)
        return 0;  // not taken: far more than starts while a question is open would bring
    textosPendentes_ += texts.size();
    caracteresPendentes_ += characters;
    entregasPendentes_.push_back(std::move(texts));
    if (!turnoAgendado_)
        AgendaTurno();
    return 1;
}

void SecondStarts::AgendaTurno()
{
    turnoAgendado_ = true;
    QMetaObject::invokeMethod(window_.owner, [this] { AdicionaEntregas(); }, Qt::QueuedConnection);
}

void SecondStarts::DescartaPrimeiraEntrega()
{
    const QStringList& texts = entregasPendentes_.front();
    for (qsizetype i = proximoTexto_; i < texts.size(); ++i) {
        --textosPendentes_;
        caracteresPendentes_ -= texts.at(i).size();
    }
    entregasPendentes_.pop_front();
    proximoTexto_ = 0;
}

void SecondStarts::AdicionaEntregas()
{
    QElapsedTimer turno;
    turno.start();
    while (!entregasPendentes_.empty() && !window_.closing()) {
        if (turno.elapsed() >= DuracaoDoTurnoMs) {
            AgendaTurno();
            return;
        }
        // Copied: adding may ask the user, and a start handed over meanwhile grows the queue.
        const QString text = entregasPendentes_.front().at(proximoTexto_++);
        --textosPendentes_;
        caracteresPendentes_ -= text.size();
        const bool added = window_.AddMusica(text);
        if (!added || proximoTexto_ == entregasPendentes_.front().size())
            DescartaPrimeiraEntrega();  // the texts after a failed one are not added
    }
    turnoAgendado_ = false;
}
