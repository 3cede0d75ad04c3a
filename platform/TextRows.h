#pragma once
// The texts of a long list in one block of memory. A list of a million paths held as a million
// strings costs a string header and an allocation each; here a row is a 12-byte reference into
// the block, and a text whose characters all fit in one byte (Latin-1, most file names) takes one
// byte a character. Any other text is kept as its UTF-16 units, so every string, lone surrogates
// included, comes back exactly as it went in.
//
// Rows can be moved about without touching the texts. Removed texts leave holes in the block,
// which is written afresh once the holes outweigh the texts.

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

#include <cstdint>
#include <vector>

namespace platform {

class TextRows {
public:
    // A text folded for caseless comparison, in a buffer that usually needs no allocation.
    using Folded = QVarLengthArray<char16_t, 256>;

    int size() const { return int(rows_.size()); }
    QString at(int row) const;

    // Calls `use` with the row's text as a QLatin1StringView or as a QStringView.
    template <typename Use>
    decltype(auto) visit(int row, Use&& use) const
    {
        const Row& r = rows_[size_t(row)];
        const char* data = block_.data() + r.start();
        if (r.wide)
            return use(QStringView(reinterpret_cast<const char16_t*>(data), qsizetype(r.length)));
        return use(QLatin1StringView(data, qsizetype(r.length)));
    }

    bool isWide(int row) const { return rows_[size_t(row)].wide; }
    qsizetype length(int row) const { return rows_[size_t(row)].length; }
    // The characters of a row that is not wide.
    const uchar* bytes(int row) const { return reinterpret_cast<const uchar*>(block_.data() + rows_[size_t(row)].start()); }
    // QString::toCaseFolded of a one-byte character: always one character.
    static char16_t foldedLatin1(uchar c);

    // A small note the owner keeps with each row (0 to 3); it moves with its row and a new text
    // starts at 0.
    unsigned note(int row) const { return rows_[size_t(row)].note; }
    void setNote(int row, unsigned note) { rows_[size_t(row)].note = note & 3; }

    // Room for `rows` more rows and `bytes` more bytes of text.
    void reserve(int rows, qsizetype bytes);
    // What a row's text takes in the block.
    qsizetype bytesOf(int row) const { return rows_[size_t(row)].bytes() + 1; }
    void append(QStringView text);
    // The same for a text of one-byte characters, taken as it is.
    void append(QLatin1StringView text);
    // Appends another list's row, text and note, without a detour through QString.
    void appendRowOf(const TextRows& other, int row);
    // The same for many rows; neighbours whose texts lie side by side are copied in one go.
    void appendRowsOf(const TextRows& other, const std::vector<int>& rows);
    void insert(int row, QStringView text);
    void set(int row, QStringView text);
    void remove(int first, int count);
    void move(int from, int to);
    void exchange(int a, int b);
    void clear();
    // Row i becomes the former row order[i]. The block is written afresh in the new order, so a
    // walk over the rows still reads memory from front to back.
    void reorder(const std::vector<int>& order);

    // The row's text as QString::toCaseFolded gives it.
    void foldInto(int row, Folded& out) const;
    static void foldInto(QStringView text, Folded& out);

private:
    struct Row {
        std::uint32_t startLow = 0;
        std::uint32_t startHigh : 29 = 0;
        std::uint32_t wide : 1 = 0;
        std::uint32_t note : 2 = 0;
        std::uint32_t length = 0;  // characters
        std::uint64_t start() const { return std::uint64_t(startHigh) << 32 | startLow; }
        qsizetype bytes() const { return qsizetype(length) * (wide ? 2 : 1); }
    };

    Row store(QStringView text);
    void forget(const Row& row) { holes_ += row.bytes(); }
    void compactIfWasteful();

    std::vector<char> block_;
    std::vector<Row> rows_;
    qsizetype holes_ = 0;  // bytes of the block no row refers to
};

}  // namespace platform
