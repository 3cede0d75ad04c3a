/*
 * Stores texts by appending their characters to one byte block and keeping a small reference per
 * row. Replacing or removing a text only adds its bytes to holes_; compactIfWasteful then decides
 * whether reorder copies the live texts into a fresh block. A wide text starts at an even offset,
 * which every path that appends one ensures with a padding byte. Folding goes through a 256-entry
 * table for one-byte texts and through QString for the others.
 */
#include "platform/TextRows.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstring>

namespace platform {

namespace {

// QString::toCaseFolded of each one-byte character: a single unit each, and all but the micro
// sign stay within one byte.
const std::array<char16_t, 256>& FoldedLatin1()
{
    // Built once, on first use. The entries are 16 bits wide because the micro sign, 0xB5, folds
    // to U+03BC.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[size_t(c)] = QChar::toCaseFolded(char16_t(c));
        return t;
    }();
    return table;
}

// True for an empty text too, which is therefore stored as a narrow row of length 0.
bool FitsOneByte(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
}

// A text whose characters all lie below 256, folded through the table.
template <typename OneByteText>
void FoldByTable(OneByteText text, TextRows::Folded& out)
{
    const auto& table = FoldedLatin1();
    out.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = table[text[i].unicode()];
}

}  // namespace

QString TextRows::at(int row) const
{
    return visit(row, [](auto text) { return text.toString(); });
}

void TextRows::reserve(int rows, qsizetype bytes)
{
    rows_.reserve(rows_.size() + size_t(rows));
    block_.reserve(block_.size() + size_t(bytes));
}

// Puts the text at the end of the block and returns its reference; the caller places that in
// rows_. The note is left at 0.
TextRows::Row TextRows::store(QStringView text)
{
    Row row;
    row.length = std::uint32_t(text.size());
    row.wide = !FitsOneByte(text);
    if (row.wide && block_.size() % 2)
        block_.push_back(0);  // UTF-16 units start on an even byte
    const std::uint64_t start = block_.size();
    // The offset is split over two fields: 0x100000005 gives startLow 5 and startHigh 1.
    row.startLow = std::uint32_t(start);
    row.startHigh = std::uint32_t(start >> 32);
    if (row.wide) {
        const char* units = reinterpret_cast<const char*>(text.utf16());
        block_.insert(block_.end(), units, units + text.size() * 2);
    } else {
        const size_t at = block_.size();
        block_.resize(at + size_t(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i)
            block_[at + size_t(i)] = char(text.at(i).unicode());
    }
    return row;
}

void TextRows::append(QStringView text) { rows_.push_back(store(text)); }

// No width test and no padding: the row keeps its default of one byte a character, which may start
// at any offset.
void TextRows::append(QLatin1StringView text)
{
    Row row;
    row.length = std::uint32_t(text.size());
    const std::uint64_t start = block_.size();
    row.startLow = std::uint32_t(start);
    row.startHigh = std::uint32_t(start >> 32);
    block_.insert(block_.end(), text.data(), text.data() + text.size());
    rows_.push_back(row);
}

// `other` must be a different list, since growing the block would invalidate a source pointer into
// it.
void TextRows::appendRowOf(const TextRows& other, int row)
{
    const Row& source = other.rows_[size_t(row)];
    Row copy = source;
    if (copy.wide && block_.size() % 2)
        block_.push_back(0);
    const std::uint64_t start = block_.size();
    copy.startLow = std::uint32_t(start);
    copy.startHigh = std::uint32_t(start >> 32);
    const char* from = other.block_.data() + source.start();
    block_.insert(block_.end(), from, from + source.bytes());
    rows_.push_back(copy);
}

void TextRows::appendRowsOf(const TextRows& other, const std::vector<int>& rows)
{
    for (size_t first = 0; first < rows.size();) {
        // In a new order the texts are read at random places: ask for one a few rows ahead.
        if (first + 8 < rows.size())
            __builtin_prefetch(other.block_.data() + other.rows_[size_t(rows[first + 8])].start());
        const Row& head = other.rows_[size_t(rows[first])];
        // A run: each next row's text starts where the one before it ended, and all of one width.
        size_t end = first + 1;
        // Rows at 100 and 110 with 10 bytes each form a run. Mixed widths end it, because a wide
        // text after narrow ones could land on an odd offset; within a wide run every length is
        // even, so aligning the head aligns all.
        std::uint64_t after = head.start() + std::uint64_t(head.bytes());
        while (end < rows.size()) {
            const Row& next = other.rows_[size_t(rows[end])];
            if (next.start() != after || next.wide != head.wide)
                break;
            after += std::uint64_t(next.bytes());
            ++end;
        }
        if (head.wide && block_.size() % 2)
            block_.push_back(0);
        const std::uint64_t start = block_.size();
        const char* from = other.block_.data() + head.start();
        block_.insert(block_.end(), from, from + (after - head.start()));
        for (size_t i = first; i < end; ++i) {
            Row copy = other.rows_[size_t(rows[i])];
            // Each row keeps its distance from the head: with the head at 100 and the block at 40
            // bytes, a row at 110 moves to 50.
            const std::uint64_t moved = copy.start() - head.start() + start;
            copy.startLow = std::uint32_t(moved);
            copy.startHigh = std::uint32_t(moved >> 32);
            rows_.push_back(copy);
        }
        first = end;
    }
}

void TextRows::insert(int row, QStringView text) { rows_.insert(rows_.begin() + row, store(text)); }

void TextRows::set(int row, QStringView text)
{
    // Counted before the assignment, while the row still tells the old text's length.
    forget(rows_[size_t(row)]);
    rows_[size_t(row)] = store(text);
    compactIfWasteful();
}

void TextRows::remove(int first, int count)
{
    for (int row = first; row < first + count; ++row)
        forget(rows_[size_t(row)]);
    rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
    compactIfWasteful();
}

// `to` is the position after the row has been taken out: moving 0 to 2 in A B C D gives B C A D.
void TextRows::move(int from, int to)
{
    const Row moving = rows_[size_t(from)];
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, moving);
}

void TextRows::exchange(int a, int b) { std::swap(rows_[size_t(a)], rows_[size_t(b)]); }

void TextRows::clear()
{
    // Given back, not kept: a cleared long list should not go on holding its memory.
    std::vector<char>().swap(block_);
    std::vector<Row>().swap(rows_);
    holes_ = 0;
}

void TextRows::reorder(const std::vector<int>& order)
{
    TextRows fresh;
    qsizetype bytes = 0;
    // bytesOf counts one byte more than the text, which covers a possible padding byte for each
    // row.
    for (int row : order)
        bytes += bytesOf(row);
    fresh.reserve(int(order.size()), bytes);
    fresh.appendRowsOf(*this, order);
    *this = std::move(fresh);
}

// Padding is not counted in holes_. With 4500 bytes of holes, a block of 10000 stays as it is
// (4500 is below 5000), while one of 9000 is rewritten.
void TextRows::compactIfWasteful()
{
    if (holes_ < 4096 || holes_ < qsizetype(block_.size()) / 2)
        return;
    std::vector<int> order(rows_.size());
    for (size_t row = 0; row < order.size(); ++row)
        order[row] = int(row);
    reorder(order);
}

char16_t TextRows::foldedLatin1(uchar c) { return FoldedLatin1()[c]; }

void TextRows::foldInto(int row, Folded& out) const
{
    visit(row, [&out](auto text) {
        // Decided at compile time for each view type, so a narrow row goes to the table without
        // being scanned again.
        if constexpr (std::is_same_v<decltype(text), QLatin1StringView>)
            FoldByTable(text, out);
        else
            foldInto(text, out);
    });
}

void TextRows::foldInto(QStringView text, Folded& out)
{
    if (FitsOneByte(text)) {
        FoldByTable(text, out);
        return;
    }
    const QString folded = text.toString().toCaseFolded();
    // Sized by the folded string, not by the text it came from.
    out.resize(folded.size());
    std::memcpy(out.data(), folded.utf16(), size_t(folded.size()) * 2);
}

}  // namespace platform
