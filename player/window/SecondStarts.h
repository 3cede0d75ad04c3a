#pragma once
// What second starts of the program hand over to the running window. Each start's texts wait in
// a queue and are added later, one start after the other in the order they came: a second start
// is answered at once and never waits for a question the adding may ask, and while one start's
// question is open the later ones wait their turn. The adding goes in short turns run from the
// event loop, so the window and the channel are served between them, even within one start's
// texts.
//
// User-interface thread only: the hand-over channel delivers there, and adding touches the lists.

#include <QStringList>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class QObject;

class SecondStarts {
public:
    // What the adding asks of the window.
    struct Window {
        QObject* owner = nullptr;  // the turns of adding run through its events; it owns this object
        // False ends that start's texts: the ones after it are not added.
        std::function<bool(const QString& text)> AddMusica;
        // The program is closing: nothing more is added.
        std::function<bool()> closing;
    };

    explicit SecondStarts(Window window);
    SecondStarts(const SecondStarts&) = delete;
    SecondStarts& operator=(const SecondStarts&) = delete;

    // Takes the texts of one start's block and answers 1, or 0 for a wrong tag or a queue far
    // fuller (in texts or in characters) than starts could fill it; the texts are added
    // afterwards, by AdicionaEntregas.
    uint32_t WMCopyData(uint32_t dwData, const std::vector<uint8_t>& block);
    // Texts handed over are still waiting to be added.
    bool EntregasPendentes() const { return textosPendentes_ > 0; }

private:
    // One turn of adding: the waiting texts, oldest first, for a short while; the next turn, when
    // texts are left, is queued behind the events that came meanwhile.
    void AdicionaEntregas();
    void AgendaTurno();
    // Drops what is left of the oldest start.
    void DescartaPrimeiraEntrega();

    Window window_;
    // The texts of each start handed over and not added yet, oldest first; the first start's texts
    // before `proximoTexto_` are added already.
    std::deque<QStringList> entregasPendentes_;
    qsizetype proximoTexto_ = 0;
    qsizetype textosPendentes_ = 0;
    qsizetype caracteresPendentes_ = 0;
    static constexpr qsizetype MaxTextosPendentes = 100000;
    // Room for two of the largest blocks the channel takes.
    static constexpr qsizetype MaxCaracteresPendentes = 32 << 20;
    // A turn is queued or under way. It takes the starts that come meanwhile, so no second turn is
    // queued: one would run inside a question the turn under way asks.
    bool turnoAgendado_ = false;
};
