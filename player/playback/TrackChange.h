#pragma once
// What plays after a track ends, by the first play flag that is on; where next and previous go.

#include <functional>

struct TrackChangeFlags {
    bool nuncaMudar = false;       // never change track: stop
    bool repetirSelecionada = false;
    bool aleatorio = false;
    bool repetirTudo = true;       // after the last row, start again at the first
};

struct TrackChangeDecision {
    enum class Action {
        StopByRule,    // the never-change rule: a stop as if the user asked
        StopAtEnd,     // the list ran out
        Play,          // play `row`
    };
    Action action;
    int row = -1;
};

// `playingRow` is the row that ended; the end of the list and the next row both count from it,
// also when the user moved the selection elsewhere meanwhile. It is -1 when the entry left the
// list while it played: the next row is then the first, and there is nothing to repeat.
// `drawRow(n)` gives a row in 0..n-1.
TrackChangeDecision EscolheProximaFaixa(const TrackChangeFlags& flags, int playingRow, int rowCount,
                                        const std::function<int(int)>& drawRow);

// When to look at a playing track again between the clock's ticks, in ms from now; -1: the next
// tick comes first, or the length is not known (`leftSeconds` < 0). The output may hold seconds,
// so a track is heard to its end well after it was read to its end: one heard to end before the
// next tick is looked at right then, and again a little later while it still sounds, so the next
// track follows the end without waiting for a tick.
int msUntilEndLook(double leftSeconds, int tickMs);

// The rows the transport buttons move the selection to, in a list of `rowCount` > 0 rows.
// Next: after the last row (or from past it) the first; from none the first.
int nextRow(int selected, int rowCount);
// Previous: from none the first, from the first the last.
int previousRow(int selected, int rowCount);
