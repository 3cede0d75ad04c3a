#pragma once
// The radio's workers: the connect thread, and the download and title callbacks of the stream it
// opens.
//
// Threads: they touch no widget; they report through the shared blocking call (RadioShared), waiting
// until the user-interface thread has handled the report, and never hold a lock while they wait.
// A stop gives the running connect thread up: its opening is abandoned, and from then on it
// reports nothing, plays nothing, attaches no effects and frees what it opened.

#include "player/radio/RadioShared.h"

#include <QByteArray>

#include <memory>

// Opens `address` on a thread of its own, buffers and plays it as the radio stream while it is
// still `attempt`'s. The thread holds `shared` until it ends and counts itself out of
// ThreadConexao as its last act; the caller counts it in before. An attempt given up winds down
// on its own (its opening returns at once, what it opened is freed) while the next one runs.
void startRadioConnection(std::shared_ptr<RadioShared> shared, std::shared_ptr<RadioAttempt> attempt,
                          std::shared_ptr<platform::BlockingUiCall> uiCall, QByteArray address);

// Connect threads still running in this process, whatever window started them.
int radioConnectionsRunning();
