/*
 * Finds the first row with a given folded text by linear probing in a table of hashes and row
 * numbers. firstOf builds the table on first use, lets catchUp read the rows past known_, and then
 * probes; learn adds one row and keeps the earliest of equal texts. Rows must be learnt in rising
 * order, since the first one to arrive keeps the slot.
 */
#include "platform/CaselessIndex.h"

#include <QHashFunctions>

#include <algorithm>

namespace platform {

void CaselessIndex::place(std::vector<Slot>& table, Slot slot)
{
    const size_t mask = table.size() - 1;
    size_t i = slot.hash & mask;
    while (table[i].row >= 0)
        i = (i + 1) & mask;
    table[i] = slot;
}

std::uint32_t CaselessIndex::hashOf(const TextRows::Folded& folded)
{
    return std::uint32_t(qHash(QStringView(folded.data(), folded.size()), 0));
}

void CaselessIndex::drop()
{
    std::vector<Slot>().swap(slots_);
    used_ = 0;
    known_ = learnt_ = 0;
    built_ = false;
}

void CaselessIndex::build()
{
    // At least twice the rows, so learning them does not need grow: 9 rows go past 16 and get 32
    // slots.
    size_t size = 16;
    while (size < size_t(rows_.size()) * 2)
        size *= 2;
    slots_.assign(size, Slot{});
    used_ = 0;
    known_ = learnt_ = 0;
    built_ = true;
    catchUp();
}

void CaselessIndex::appended()
{
    if (built_ && known_ == rows_.size() - 1 && learnt_ == known_)
        learn(known_++), learnt_ = known_;
}

CaselessIndex::Slot& CaselessIndex::slotFor(const TextRows::Folded& folded, std::uint32_t hash)
{
    const size_t mask = slots_.size() - 1;
    // At least half the slots are empty, so the walk ends. An equal hash is not yet an equal text,
    // so the row is folded again and compared.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots_[i];
        if (slot.row < 0)
            return slot;
        if (slot.hash != hash)
            continue;
        rows_.foldInto(slot.row, held_);
        if (held_.size() == folded.size() && std::equal(held_.begin(), held_.end(), folded.begin()))
            return slot;
    }
}

void CaselessIndex::learn(int row)
{
    rows_.foldInto(row, scratch_);
    const std::uint32_t hash = hashOf(scratch_);
    Slot& slot = slotFor(scratch_, hash);
    if (slot.row >= 0)
        return;  // an earlier row holds it
    slot = Slot{hash, row};
    // The ninth text in 16 slots makes 18 > 16 and doubles the table; the reference slot is not
    // valid after that.
    if (++used_ * 2 > int(slots_.size()))
        grow();
}

void CaselessIndex::grow()
{
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old)
        if (slot.row >= 0)
            place(slots_, slot);
}

void CaselessIndex::catchUp()
{
    if (learnt_ > known_) {
        // What the table says of rows at or past the bound may be stale: keep the rest, by hash.
        std::vector<Slot> old(slots_.size());
        old.swap(slots_);
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.row >= 0 && slot.row < known_)
                place(slots_, slot), ++used_;
    }
    while (known_ < rows_.size())
        learn(known_++);
    learnt_ = known_;
}

int CaselessIndex::firstOf(const TextRows::Folded& folded)
{
    if (!built_)
        build();
    catchUp();
    return slotFor(folded, hashOf(folded)).row;
}

}  // namespace platform
