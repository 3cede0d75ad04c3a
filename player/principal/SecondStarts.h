#pragma once
// What second starts of the program hand over to the running window. Each start's texts wait in
// a queue and are added later, one start after the other in the order they came: a second start
// is answered at once and never waits for a question the adding may ask, and while one start's
// question is open the later ones wait their turn.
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
        QObject* owner = nullptr;  // the queued adding runs through its events; it owns this object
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
    // afterwards by AdicionaEntregas.
    uint32_t WMCopyData(uint32_t dwData, const std::vector<uint8_t>& block);
    // Adds everything queued. Called again while it is adding (a question runs events), it
    // returns at once and the running call goes on with the later starts.
    void AdicionaEntregas();

private:
    Window window_;
    // The texts of each start handed over and not added yet, oldest first.
    std::deque<QStringList> entregasPendentes_;
    qsizetype textosPendentes_ = 0;
    qsizetype caracteresPendentes_ = 0;
    static constexpr qsizetype MaxTextosPendentes = 100000;
    // Room for two of the largest blocks the channel takes.
    static constexpr qsizetype MaxCaracteresPendentes = 32 << 20;
    bool adicionandoEntregas_ = false;
};
