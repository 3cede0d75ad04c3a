/*
 * Holds the rules for what plays next and when to look for a track's end. The functions keep no
 * state and touch neither list nor audio, so their results depend on the arguments and the draw
 * passed in.
 */
#include "player/playback/TrackChange.h"

#include <algorithm>
#include <cmath>

TrackChangeDecision EscolheProximaFaixa(const TrackChangeFlags& flags, int playingRow, int rowCount,
                                        const std::function<int(int)>& drawRow)
{
    using Action = TrackChangeDecision::Action;
    if (flags.nuncaMudar)
        return {Action::StopByRule};
    if (rowCount <= 0)
        return {Action::StopAtEnd};
    // Tested before the random flag, so repeating wins when both are on.
    if (flags.repetirSelecionada)
        return playingRow >= 0 && playingRow < rowCount ? TrackChangeDecision{Action::Play, playingRow}
                                                        : TrackChangeDecision{Action::StopAtEnd};
    if (flags.aleatorio)
        return {Action::Play, drawRow(rowCount)};
    // In a list of five, row 4 is the last. A playing row of -1 passes this test and gives row 0
    // below.
    if (playingRow >= rowCount - 1)
        return flags.repetirTudo ? TrackChangeDecision{Action::Play, 0} : TrackChangeDecision{Action::StopAtEnd};
    return {Action::Play, playingRow + 1};
}

int msUntilEndLook(double leftSeconds, int tickMs)
{
    // Not sooner than this, so a clock that stands at the end does not make the looks spin.
    constexpr int kShortest = 10;
    if (leftSeconds < 0)
        return -1;
    // Rounded up so the look does not come before the end: 120.4 ms becomes 121. With a tick of
    // 250 ms, 300 ms left gives -1 and 0 left gives 10.
    const double ms = std::ceil(leftSeconds * 1000.0);
    if (ms >= tickMs)
        return -1;
    return std::max(kShortest, int(ms));
}

int nextRow(int selected, int rowCount) { return selected >= rowCount - 1 ? 0 : selected + 1; }

int previousRow(int selected, int rowCount) { return selected < 0 ? 0 : selected == 0 ? rowCount - 1 : selected - 1; }
