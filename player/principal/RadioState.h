#pragma once
// What the radio's workers share with the user-interface thread: the current connection, the
// hand-over to the window, the recording extension and the recorder. It outlives the window, so
// a worker that finishes after the window has gone still finds it (and finds it closed).

#include "audio/Audio.h"
#include "player/RadioRecorder.h"
#include "player/UiHandOver.h"

#include <QString>

#include <atomic>
#include <memory>

// One connect thread's attempt; a stop gives it up.
struct ConexaoDeRadio {
    std::atomic<bool> desistiu{false};
    audio::HOPENING abertura = 0;  // lets a stop abandon the opening before it has a handle
};

struct EstadoDoRadio {
    // The connect thread runs: set before it starts, cleared as its last act.
    std::atomic<bool> ThreadConexao{false};
    // Guarded by TravaRadio:
    std::shared_ptr<UiHandOver> entrega;        // to the window of this run
    std::shared_ptr<ConexaoDeRadio> conexao;    // the running connect thread's attempt
    QString ExtensaoGravacao;                   // from the stream's format; read by the recording
    RadioRecorder gravador;
    bool nuncaPararGrava = true;                // the window's setting, copied for the workers
};

EstadoDoRadio& Radio();
