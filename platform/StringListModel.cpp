/*
 * A flat, editable list of texts for Qt views that can also find a text without regard to case.
 * The texts live in rows_, and index_ speeds up the search; each change to rows_ is followed by
 * telling index_ what happened, as an append, a change from some row on, or a drop. These steps
 * stand between the begin and end calls that Qt requires, so views and persistent indexes stay in
 * step. Sorting, shuffling and removing duplicates go through rearrange, which takes a whole new
 * order at once.
 */
#include "platform/StringListModel.h"

#include "platform/CaselessOrder.h"

#include <algorithm>

namespace platform {

StringListModel::StringListModel(QObject* parent) : QAbstractListModel(parent)
{
    // Counts notifications and not calls: removing duplicates can count twice, once for the new
    // order and once for the removal.
    const auto changed = [this] { ++changes_; };
    connect(this, &QAbstractItemModel::rowsInserted, this, changed);
    connect(this, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(this, &QAbstractItemModel::rowsMoved, this, changed);
    connect(this, &QAbstractItemModel::dataChanged, this, changed);
    connect(this, &QAbstractItemModel::modelReset, this, changed);
    connect(this, &QAbstractItemModel::layoutChanged, this, changed);
}

QModelIndex StringListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= count())
        return {};
    return createIndex(row, 0);
}

int StringListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant StringListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return at(index.row());
    return {};
}

Qt::ItemFlags StringListModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the empty area of a view, so a drop is accepted there too,
    // while only real rows can be dragged.
    Qt::ItemFlags f = QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    if (index.isValid())
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList StringListModel::items() const
{
    QStringList texts;
    texts.reserve(count());
    for (int row = 0; row < count(); ++row)
        texts.append(at(row));
    return texts;
}

int StringListModel::add(const QString& text, unsigned note)
{
    const int row = count();
    beginInsertRows({}, row, row);
    rows_.append(text);
    rows_.setNote(row, note);
    index_.appended();
    endInsertRows();
    return row;
}

template <typename AppendOne>
int StringListModel::appendRows(int rows, unsigned note, AppendOne appendOne)
{
    // Qt has no notation for an empty insertion: the last row would come before the first.
    if (rows == 0)
        return 0;
    const int first = count();
    beginInsertRows({}, first, first + rows - 1);
    for (int i = 0; i < rows; ++i) {
        appendOne(i);
        // The row just appended is the last one, so the note goes there.
        rows_.setNote(rows_.size() - 1, note);
        index_.appended();
    }
    endInsertRows();
    return rows;
}

// Returns how many rows were added. With skipHeld, three texts of which one is already held and
// the other two fold alike add one row and return 1.
int StringListModel::addAll(const QStringList& texts, bool skipHeld, unsigned note)
{
    if (!skipHeld)
        return appendRows(int(texts.size()), note, [&](int i) { rows_.append(texts.at(i)); });
    const TextRows fresh = unheld(texts);
    return appendRows(fresh.size(), note, [&](int i) { rows_.appendRowOf(fresh, i); });
}

TextRows StringListModel::unheld(const QStringList& texts) const
{
    // The batch keeps its own rows and index, so a text is folded into a reused buffer and never
    // copied into a string of its own.
    TextRows fresh;
    CaselessIndex freshIndex(fresh);
    TextRows::Folded folded;
    for (const QString& text : texts) {
        TextRows::foldInto(text, folded);
        // Tested against the list and against the batch so far, so of several equal texts in the
        // batch the first one stays.
        if (index_.firstOf(folded) < 0 && freshIndex.firstOf(folded) < 0) {
            fresh.append(text);
            freshIndex.appended();
        }
    }
    return fresh;
}

void StringListModel::insert(int row, const QString& text)
{
    // Out of range is moved to the nearest end: in a list of 3 rows, -5 inserts at 0 and 99
    // appends.
    row = qBound(0, row, count());
    beginInsertRows({}, row, row);
    if (row == count()) {
        rows_.append(text);
        index_.appended();
    } else {
        rows_.insert(row, text);
        // From this row on the row numbers have shifted; those above keep theirs.
        index_.changedFrom(row);
    }
    endInsertRows();
}

void StringListModel::remove(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    rows_.remove(row, 1);
    index_.changedFrom(row);
    endRemoveRows();
}

void StringListModel::set(int row, const QString& text)
{
    if (row < 0 || row >= count())
        return;
    rows_.set(row, text);
    index_.changedFrom(row);
    emit dataChanged(index(row), index(row));
}

void StringListModel::move(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    // `to` is the row where the text ends up, but Qt wants the row it is put before, counted while
    // the text is still in its old place. Moving 1 to 3 therefore passes 4. Without the added 1, a
    // move from 1 to 2 would be refused by Qt as no move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    rows_.move(from, to);
    index_.changedFrom(qMin(from, to));
    endMoveRows();
}

void StringListModel::exchange(int a, int b)
{
    if (a < 0 || b < 0 || a >= count() || b >= count() || a == b)
        return;
    rows_.exchange(a, b);
    index_.changedFrom(qMin(a, b));
    // Announces the whole span, including untouched rows in between. Persistent indexes keep their
    // row and so show the other text afterwards.
    emit dataChanged(index(qMin(a, b)), index(qMax(a, b)));
}

void StringListModel::clear() { setItems({}); }

void StringListModel::setItems(const QStringList& items)
{
    beginResetModel();
    rows_.clear();
    // Room for every text a byte a character; the few wider ones make the block grow once.
    qsizetype characters = 0;
    for (const QString& item : items)
        characters += item.size();
    rows_.reserve(int(items.size()), characters);
    for (const QString& item : items)
        rows_.append(item);
    // The index is built when the list is first asked whether it holds a text: lists that are
    // only shown, such as search results, never pay for it.
    index_.drop();
    endResetModel();
}

void StringListModel::setRows(TextRows&& rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    index_.drop();
    endResetModel();
}

// The rows are copied in the order given. `other` has to be a different model, because this one's
// rows are cleared before the others are read.
void StringListModel::setItemsFrom(const StringListModel& other, const std::vector<int>& rows)
{
    beginResetModel();
    rows_.clear();
    qsizetype bytes = 0;
    for (int row : rows)
        bytes += other.rows_.bytesOf(row);
    rows_.reserve(int(rows.size()), bytes);
    rows_.appendRowsOf(other.rows_, rows);
    index_.drop();
    endResetModel();
}

// order[new row] is the old row, and newRowOf is the opposite. It can be passed in when several
// old rows should lead to one new row, which a plain inverse cannot express.
void StringListModel::rearrange(const std::vector<int>& order, LayoutChangeHint hint, const std::vector<int>* newRowOf)
{
    emit layoutAboutToBeChanged({}, hint);
    // Taken before the rows move, since these indexes still carry the old row numbers.
    const QModelIndexList held = persistentIndexList();
    rows_.reorder(order);
    index_.changedFrom(0);
    if (!held.isEmpty()) {
        std::vector<int> inverse;
        if (!newRowOf) {
            inverse.resize(order.size());
            // For order {2, 0, 1} this gives {1, 2, 0}: old row 0 is now row 1. It is built only
            // when somebody holds a persistent index.
            for (size_t row = 0; row < order.size(); ++row)
                inverse[size_t(order[row])] = int(row);
            newRowOf = &inverse;
        }
        QModelIndexList moved;
        moved.reserve(held.size());
        for (const QModelIndex& old : held)
            moved.append(index((*newRowOf)[size_t(old.row())]));
        changePersistentIndexList(held, moved);
    }
    emit layoutChanged({}, hint);
}

void StringListModel::sortCaseless() { rearrange(CaselessOrder(rows_), VerticalSortHint); }

void StringListModel::removeDuplicatesCaseless()
{
    // Equal texts stand together after the sort; the first row of each run stays. The others go
    // to the end and then as one removal, and whatever held on to one of them holds the row that
    // stays of its group.
    std::vector<bool> firstOfGroup;
    const std::vector<int> sorted = CaselessOrder(rows_, &firstOfGroup);
    std::vector<int> order;
    std::vector<int> extra;
    std::vector<int> newRowOf(sorted.size());
    order.reserve(sorted.size());
    int kept = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (firstOfGroup[i])
            order.push_back(sorted[i]), ++kept;
        else
            extra.push_back(sorted[i]);
        // With sorted rows {1, 2, 0} and group starts at the first and third, order becomes {1, 0}
        // and extra {2}. Old rows 1 and 2 both lead to row 0, and old row 0 leads to row 1.
        newRowOf[size_t(sorted[i])] = kept - 1;
    }
    order.insert(order.end(), extra.begin(), extra.end());
    rearrange(order, VerticalSortHint, &newRowOf);
    // Without duplicates there is nothing to remove, and an empty range must not be announced.
    if (kept < count()) {
        beginRemoveRows({}, kept, count() - 1);
        rows_.remove(kept, count() - kept);
        endRemoveRows();
    }
    index_.drop();
}

void StringListModel::shuffle(const std::function<int(int)>& draw)
{
    const int n = count();
    if (n < 2)
        return;
    std::vector<int> order(static_cast<size_t>(n));
    for (int row = 0; row < n; ++row)
        order[size_t(row)] = row;
    // draw(k) has to return 0 to k - 1. Each place takes one of the texts not yet placed, so an
    // even draw makes each order equally likely; the last call is draw(1).
    for (int i = 0; i < n; ++i)
        std::swap(order[size_t(i)], order[size_t(i + draw(n - i))]);
    rearrange(order, NoLayoutChangeHint);
}

void StringListModel::removeRowsWhere(int first, int last, const std::function<bool(int row)>& remove)
{
    first = qMax(first, 0);
    last = qMin(last, count() - 1);
    if (first > last)
        return;
    std::vector<char> goes(size_t(last - first + 1));
    // The question is put for the whole range before anything is removed, so the callback sees the
    // original row numbers.
    for (int row = first; row <= last; ++row)
        goes[size_t(row - first)] = remove(row);
    // From the bottom up, so the rows still to be removed keep their numbers.
    for (int row = last; row >= first;) {
        if (!goes[size_t(row - first)]) {
            --row;
            continue;
        }
        // Neighbouring rows go as one removal: with rows 1, 2 and 4 marked, views hear of 4 first
        // and then of 1 to 2.
        int top = row;
        while (top - 1 >= first && goes[size_t(top - 1 - first)])
            --top;
        beginRemoveRows({}, top, row);
        rows_.remove(top, row - top + 1);
        index_.changedFrom(top);
        endRemoveRows();
        row = top - 1;
    }
}

int StringListModel::scanCaseless(const TextRows::Folded& folded) const
{
    TextRows::Folded row;
    for (int r = 0; r < count(); ++r) {
        // A one-byte text folds to as many characters as it has.
        const bool cannotMatch =
            rows_.visit(r, [&folded](auto text) {
                return std::is_same_v<decltype(text), QLatin1StringView> && text.size() != folded.size();
            });
        if (cannotMatch)
            continue;
        rows_.foldInto(r, row);
        if (row.size() == folded.size() && std::equal(row.begin(), row.end(), folded.begin()))
            return r;
    }
    return -1;
}

int StringListModel::indexOfCaseless(const QString& text) const
{
    TextRows::Folded folded;
    TextRows::foldInto(text, folded);
    // Without an index the rows are scanned, so a single search does not cause one to be built.
    return index_.built() ? index_.firstOf(folded) : scanCaseless(folded);
}

bool StringListModel::containsCaseless(const QString& text) const
{
    TextRows::Folded folded;
    TextRows::foldInto(text, folded);
    return index_.firstOf(folded) >= 0;
}

}  // namespace platform
