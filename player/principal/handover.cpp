// What a second start of the program hands over to this window.
#include "player/principal/Tfrorv3.h"

#include "common/OrvUtil3.h"
#include "player/lists/FolderScans.h"
#include "player/lists/Lists.h"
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

}  // namespace

uint32_t Tfrorv3::WMCopyData(uint32_t dwData, const std::vector<uint8_t>& block)
{
    if (dwData != TAG_COPYDATA)
        return 0;  // not a command line of ours
    QStringList texts = TextosDoBloco(block);
    if (texts.isEmpty())
        return 1;  // a start without arguments
    if (textosPendentes_ + texts.size() > MaxTextosPendentes)
        return 0;  // not taken: far more than starts while a question is open would bring
    textosPendentes_ += texts.size();
    // One pending call adds everything that is there when it runs.
    if (entregasPendentes_.empty() && !adicionandoEntregas_)
        QMetaObject::invokeMethod(this, [this] { AdicionaEntregas(); }, Qt::QueuedConnection);
    entregasPendentes_.push_back(std::move(texts));
    return 1;
}

void Tfrorv3::AdicionaEntregas()
{
    // Adding may ask the user and runs events meanwhile; a start handed over then waits for the
    // one under way instead of asking on top of it.
    if (adicionandoEntregas_)
        return;
    adicionandoEntregas_ = true;
    // Many starts at once: the window and the channel still get their turns.
    QElapsedTimer sinceEvents;
    sinceEvents.start();
    while (!entregasPendentes_.empty() && !folderScans().SaindoDoPrograma() && !Destruindo()) {
        const QStringList texts = std::move(entregasPendentes_.front());
        entregasPendentes_.pop_front();
        textosPendentes_ -= texts.size();
        for (const QString& text : texts)
            if (!lists().AddMusica(text, 2))
                break;  // the texts after a failed one are not added
        if (sinceEvents.elapsed() >= IntervaloDeEventosMs) {
            QCoreApplication::processEvents();
            sinceEvents.restart();
        }
    }
    adicionandoEntregas_ = false;
}

void Tfrorv3::RestauraETrazParaFrente()
{
    // Minimized or hidden in the tray, the window comes back as the tray icon brings it.
    bandejaClick();
}
