/*
 * Turns what is known of each row into a vector of notes, then writes such a vector into a list.
 * Both QuaisSaoArquivos only read their rows and give one note per row, in row order;
 * AnotaArquivos is the one step that changes the live list.
 */
#include "player/lists/FileNotes.h"

#include "platform/StringListModel.h"
#include "platform/TextRows.h"
#include "player/lists/RowKinds.h"

std::vector<NotaDaBusca> QuaisSaoArquivos(const platform::TextRows& rows,
                                          const std::function<FolderListings::Kind(const QString&)>& kindOf,
                                          const std::atomic<bool>& stop)
{
    std::vector<NotaDaBusca> notes(size_t(rows.size()), NaoPerguntado);
    // Relaxed order is enough, as the flag only says to stop and guards no other data.
    for (int row = 0; row < rows.size() && !stop.load(std::memory_order_relaxed); ++row)
        notes[size_t(row)] = kindOf(rows.at(row)) == FolderListings::Kind::File ? EhArquivo : NaoEhArquivo;
    return notes;
}

std::vector<NotaDaBusca> QuaisSaoArquivos(const platform::TextRows& rows, const std::atomic<bool>& stop)
{
    std::vector<NotaDaBusca> notes(size_t(rows.size()), NaoPerguntado);
    // unknown[k] is the row that kinds[k] answers for: with rows 0 and 2 of four noted as files,
    // it holds 1 and 3, and kinds[1] speaks of row 3.
    std::vector<int> unknown;
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.note(row) == EhArquivo)
            notes[size_t(row)] = EhArquivo;
        else
            unknown.push_back(row);
    }
    const std::vector<FolderListings::Kind> kinds = KindsOfRows(rows, unknown, stop);
    // Stopped, a row left unanswered reads Nothing like a missing one: only what was found counts.
    const bool stopped = stop.load(std::memory_order_relaxed);
    for (size_t k = 0; k < unknown.size(); ++k) {
        const FolderListings::Kind kind = kinds[k];
        if (kind == FolderListings::Kind::File)
            notes[size_t(unknown[k])] = EhArquivo;
        else if (kind != FolderListings::Kind::Nothing || !stopped)
            notes[size_t(unknown[k])] = NaoEhArquivo;
    }
    return notes;
}

bool AnotaArquivos(platform::StringListModel& list, quint64 changes, const std::vector<NotaDaBusca>& notes, int first)
{
    // Notes are matched by position, so after a change they could land on other rows.
    if (list.changes() != changes || first < 0 || size_t(list.count() - first) < notes.size())
        return false;
    // With `first` at 100, notes[2] goes to row 102.
    for (size_t k = 0; k < notes.size(); ++k)
        if (notes[k] != NaoPerguntado)
            list.setNote(first + int(k), notes[k]);
    return true;
}
