#include "player/principal/SecondStarts.h"

#include "common/OrvUtil3.h"
#include "platform/FileNameCodec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

namespace {

constexpr qint64 IntervaloDeEventosMs = 15;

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
    // One pending call adds everything that is there when it runs.
    if (entregasPendentes_.empty() && !adicionandoEntregas_)
        QMetaObject::invokeMethod(window_.owner, [this] { AdicionaEntregas(); }, Qt::QueuedConnection);
    entregasPendentes_.push_back(std::move(texts));
    return 1;
}

void SecondStarts::AdicionaEntregas()
{
    // Adding may ask the user and runs events meanwhile; a start handed over then waits for the
    // one under way instead of asking on top of it.
    if (adicionandoEntregas_)
        return;
    adicionandoEntregas_ = true;
    // Many starts at once: the window and the channel still get their turns.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    while (!entregasPendentes_.empty() && !window_.closing()) {
        const QStringList texts = std::move(entregasPendentes_.front());
        entregasPendentes_.pop_front();
        textosPendentes_ -= texts.size();
        caracteresPendentes_ -= CaracteresDe(texts);
        for (const QString& text : texts)
            if (!window_.AddMusica(text))
                break;  // the texts after a failed one are not added
        if (sinceEvents.elapsed() >= IntervaloDeEventosMs) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    }
    adicionandoEntregas_ = false;
}
