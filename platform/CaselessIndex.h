#pragma once
// Which row first holds a text, letter case aside, for a list of TextRows: the duplicate test
// that every add asks. An open-addressing table of (hash of the folded text, first row); the
// texts themselves are read from the rows, so the table costs 8 bytes a slot and nothing per row.
//
// The table is right for the rows above a bound. Appends move the bound on; an edit anywhere
// else pulls it back to the edited row, and the next question drops what was learnt below the
// bound and reads those rows again. The rows above the bound are unchanged, so what the table
// says of them still holds.

#include "platform/TextRows.h"

#include <cstdint>
#include <vector>

namespace platform {

class CaselessIndex {
public:
    explicit CaselessIndex(const TextRows& rows) : rows_(rows) {}

    bool built() const { return built_; }
    // Reads every row.
    void build();
    // Forgets everything and gives back the memory.
    void drop();
    // The last row was just appended.
    void appended();
    // Rows from `row` on have changed, moved or gone.
    void changedFrom(int row) { known_ = qMin(known_, row); }

    // The first row whose folded text equals `folded`, or -1. Builds the table when needed.
    int firstOf(const TextRows::Folded& folded);

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::int32_t row = -1;  // -1: empty
    };

    // Puts a slot of a text the table does not hold yet where probing will find it.
    static void place(std::vector<Slot>& table, Slot slot);
    static std::uint32_t hashOf(const TextRows::Folded& folded);
    // Finds the slot for the text, or the empty slot where it would go.
    Slot& slotFor(const TextRows::Folded& folded, std::uint32_t hash);
    void learn(int row);
    void catchUp();
    void grow();

    const TextRows& rows_;
    std::vector<Slot> slots_;  // a power of two in size, at most half full
    int used_ = 0;
    int known_ = 0;   // rows [0, known_) are in the table as they stand
    int learnt_ = 0;  // the table holds no row at or past this one
    bool built_ = false;
    TextRows::Folded scratch_;
    TextRows::Folded held_;
};

}  // namespace platform
