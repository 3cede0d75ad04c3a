#include "player/playback/TrackChange.h"

TrackChangeDecision EscolheProximaFaixa(const TrackChangeFlags& flags, int playingRow, int rowCount,
                                        const std::function<int(int)>& drawRow)
{
    using Action = TrackChangeDecision::Action;
    if (flags.nuncaMudar)
        return {Action::StopByRule};
    if (rowCount <= 0)
        return {Action::StopAtEnd};
    if (flags.repetirSelecionada)
        return playingRow >= 0 && playingRow < rowCount ? TrackChangeDecision{Action::Play, playingRow}
                                                        : TrackChangeDecision{Action::StopAtEnd};
    if (flags.aleatorio)
        return {Action::Play, drawRow(rowCount)};
    if (playingRow >= rowCount - 1)
        return flags.repetirTudo ? TrackChangeDecision{Action::Play, 0} : TrackChangeDecision{Action::StopAtEnd};
    return {Action::Play, playingRow + 1};
}

int nextRow(int selected, int rowCount) { return selected >= rowCount - 1 ? 0 : selected + 1; }

int previousRow(int selected, int rowCount) { return selected < 0 ? 0 : selected == 0 ? rowCount - 1 : selected - 1; }
