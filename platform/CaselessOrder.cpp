#include "platform/CaselessOrder.h"

#include <algorithm>

namespace platform {

namespace {

// A row's folded text, read a character at a time.
class FoldedRows {
public:
    explicit FoldedRows(const TextRows& rows) : rows_(rows), wide_(size_t(rows.size()))
    {
        for (int row = 0; row < rows.size(); ++row)
            if (rows.isWide(row))
                wide_[size_t(row)] = rows.at(row).toCaseFolded();
    }

    qsizetype length(int row) const { return rows_.isWide(row) ? wide_[size_t(row)].size() : rows_.length(row); }

    char16_t at(int row, qsizetype i) const
    {
        return rows_.isWide(row) ? wide_[size_t(row)].at(i).unicode() : TextRows::foldedLatin1(rows_.bytes(row)[i]);
    }

    // How many characters the two share from `from` on.
    qsizetype shared(int a, int b, qsizetype from = 0) const
    {
        const qsizetype most = qMin(length(a), length(b));
        qsizetype i = from;
        if (!rows_.isWide(a) && !rows_.isWide(b)) {
            const uchar* x = rows_.bytes(a);
            const uchar* y = rows_.bytes(b);
            while (i < most && (x[i] == y[i] || TextRows::foldedLatin1(x[i]) == TextRows::foldedLatin1(y[i])))
                ++i;
            return i;
        }
        while (i < most && at(a, i) == at(b, i))
            ++i;
        return i;
    }

    int compare(int a, int b, qsizetype from) const
    {
        const qsizetype same = shared(a, b, from);
        const bool endA = same == length(a), endB = same == length(b);
        if (endA || endB)
            return endA == endB ? 0 : (endA ? -1 : 1);
        return at(a, same) < at(b, same) ? -1 : 1;
    }

private:
    const TextRows& rows_;
    std::vector<QString> wide_;  // folded, for wide rows only
};

}  // namespace

std::vector<int> CaselessOrder(const TextRows& rows, std::vector<bool>* firstOfGroup)
{
    const int n = rows.size();
    const FoldedRows folded(rows);
    // Paths share long beginnings ("/home/…/Music/"): past what every text shares, the next
    // eight characters travel with each row, so most comparisons never leave the sorted array.
    qsizetype shared = n ? folded.length(0) : 0;
    for (int row = 1; row < n && shared > 0; ++row)
        shared = qMin(shared, folded.shared(0, row));
    struct Sorted {
        quint64 high, low;  // characters shared + 0..3 and + 4..7, 0 past the end
        int row;
    };
    std::vector<Sorted> sorted(static_cast<size_t>(n));
    for (int row = 0; row < n; ++row) {
        quint64 part[2] = {0, 0};
        for (int i = 0; i < 8; ++i) {
            const qsizetype at = shared + i;
            part[i / 4] = part[i / 4] << 16 | (at < folded.length(row) ? folded.at(row, at) : 0);
        }
        sorted[size_t(row)] = {part[0], part[1], row};
    }
    std::sort(sorted.begin(), sorted.end(), [&folded, shared](const Sorted& a, const Sorted& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        const int order = folded.compare(a.row, b.row, shared);
        return order != 0 ? order < 0 : a.row < b.row;  // equal texts keep their order
    });
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = sorted[size_t(i)].row;
    if (firstOfGroup) {
        firstOfGroup->assign(size_t(n), true);
        for (int i = 1; i < n; ++i)
            (*firstOfGroup)[size_t(i)] = folded.compare(order[size_t(i - 1)], order[size_t(i)], shared) != 0;
    }
    return order;
}

}  // namespace platform
