#include "platform/StringListModel.h"

#include <QSet>

#include <algorithm>

namespace platform {

StringListModel::StringListModel(QObject* parent) : QAbstractListModel(parent) {}

int StringListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant StringListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return items_.at(index.row());
    return {};
}

Qt::ItemFlags StringListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    if (index.isValid())
        f |= Qt::ItemIsDragEnabled;
    return f;
}

void StringListModel::countIn(const QString& text, int row)
{
    if (!indexed_)
        return;
    Entry& entry = index_[foldCase(text)];
    ++entry.count;
    // A text arriving at the end of fully checked rows is first exactly when it was absent.
    if (row == checkedRows_ && row == items_.size() - 1) {
        if (entry.count == 1)
            entry.first = row, entry.stamp = 0;
        checkedRows_ = row + 1;
    }
}

void StringListModel::countOut(const QString& text)
{
    if (!indexed_)
        return;
    const auto it = index_.find(foldCase(text));
    if (it == index_.end())
        return;
    if (--it->count <= 0)
        index_.erase(it);
}

int StringListModel::add(const QString& text)
{
    insert(count(), text);
    return count() - 1;
}

int StringListModel::addAll(const QStringList& texts, bool skipHeld)
{
    QStringList fresh;
    if (skipHeld) {
        if (!indexed_)
            buildIndex();
        QSet<QString> seen;
        for (const QString& text : texts) {
            QString folded = foldCase(text);
            if (!index_.contains(folded) && !seen.contains(folded)) {
                seen.insert(std::move(folded));
                fresh.append(text);
            }
        }
    } else {
        fresh = texts;
    }
    if (fresh.isEmpty())
        return 0;
    const int first = count();
    beginInsertRows({}, first, first + int(fresh.size()) - 1);
    for (const QString& text : std::as_const(fresh)) {
        items_.append(text);
        countIn(text, int(items_.size()) - 1);
    }
    endInsertRows();
    return int(fresh.size());
}

void StringListModel::insert(int row, const QString& text)
{
    row = qBound(0, row, count());
    beginInsertRows({}, row, row);
    items_.insert(row, text);
    if (row < count() - 1)
        uncheckFrom(row);
    countIn(text, row);
    endInsertRows();
}

void StringListModel::remove(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    countOut(items_.at(row));
    items_.removeAt(row);
    uncheckFrom(row);
    endRemoveRows();
}

void StringListModel::set(int row, const QString& text)
{
    if (row < 0 || row >= count())
        return;
    countOut(items_.at(row));
    items_[row] = text;
    uncheckFrom(row);
    countIn(text, row);
    emit dataChanged(index(row), index(row));
}

void StringListModel::move(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    items_.move(from, to);
    uncheckFrom(qMin(from, to));
    endMoveRows();
}

void StringListModel::exchange(int a, int b)
{
    if (a < 0 || b < 0 || a >= count() || b >= count() || a == b)
        return;
    items_.swapItemsAt(a, b);
    uncheckFrom(qMin(a, b));
    emit dataChanged(index(qMin(a, b)), index(qMax(a, b)));
}

void StringListModel::clear() { setItems({}); }

void StringListModel::setItems(const QStringList& items)
{
    beginResetModel();
    items_ = items;
    // The index is built when the list is first asked about a text: lists that are only shown,
    // such as search results, never pay for it.
    index_.clear();
    indexed_ = false;
    checkedRows_ = 0;
    endResetModel();
}

std::vector<int> StringListModel::caselessOrder(std::vector<QString>& keys) const
{
    // Rows compare by their case-folded texts, the folding of the duplicate rule, so rows equal
    // by that rule end up next to each other. Each text is folded once, not per comparison.
    keys.clear();
    keys.reserve(items_.size());
    for (const QString& item : items_)
        keys.push_back(foldCase(item));
    std::vector<int> order(items_.size());
    for (int row = 0; row < count(); ++row)
        order[row] = row;
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
    return order;
}

void StringListModel::reorder(const std::vector<int>& order)
{
    // The same texts in another order: the counts of the index stay right, only first rows move.
    QStringList reordered;
    reordered.reserve(qsizetype(order.size()));
    for (int row : order)
        reordered.append(items_.at(row));
    beginResetModel();
    items_ = std::move(reordered);
    checkedRows_ = 0;
    endResetModel();
}

void StringListModel::sortCaseless()
{
    std::vector<QString> keys;
    reorder(caselessOrder(keys));
}

void StringListModel::removeDuplicatesCaseless()
{
    // Equal keys stand together after the sort; the first row of each run stays.
    std::vector<QString> keys;
    const std::vector<int> order = caselessOrder(keys);
    QStringList unique;
    const QString* previous = nullptr;
    for (int row : order) {
        if (previous && keys[row] == *previous)
            continue;
        previous = &keys[row];
        unique.append(items_.at(row));
    }
    beginResetModel();
    items_ = std::move(unique);
    index_.clear();
    indexed_ = false;
    checkedRows_ = 0;
    endResetModel();
}

void StringListModel::shuffle(const std::function<int(int)>& draw)
{
    const int n = count();
    if (n < 2)
        return;
    std::vector<int> order(n);
    for (int row = 0; row < n; ++row)
        order[row] = row;
    for (int i = 0; i < n; ++i)
        std::swap(order[i], order[i + draw(n - i)]);
    reorder(order);
}

void StringListModel::removeRowsWhere(int first, int last, const std::function<bool(int row)>& remove)
{
    first = qMax(first, 0);
    last = qMin(last, count() - 1);
    if (first > last)
        return;
    std::vector<char> goes(size_t(last - first + 1));
    for (int row = first; row <= last; ++row)
        goes[size_t(row - first)] = remove(row);
    // From the bottom up, so the rows still to be removed keep their numbers.
    for (int row = last; row >= first;) {
        if (!goes[size_t(row - first)]) {
            --row;
            continue;
        }
        int top = row;
        while (top - 1 >= first && goes[size_t(top - 1 - first)])
            --top;
        beginRemoveRows({}, top, row);
        for (int r = top; r <= row; ++r)
            countOut(items_.at(r));
        items_.remove(top, row - top + 1);
        uncheckFrom(top);
        endRemoveRows();
        row = top - 1;
    }
}

void StringListModel::recheck() const
{
    // Every first row at or past the bound may be stale; one walk over those rows finds them
    // again. Entries written by this walk carry its stamp, so a later row cannot overwrite them.
    const int bound = checkedRows_;
    const quint32 stamp = ++pass_ == 0 ? ++pass_ : pass_;
    for (int row = bound; row < count(); ++row) {
        Entry& entry = index_[foldCase(items_.at(row))];
        const bool trusted = entry.first >= 0 && (entry.first < bound || entry.stamp == stamp);
        if (!trusted)
            entry.first = row, entry.stamp = stamp;
    }
    checkedRows_ = count();
}

void StringListModel::buildIndex() const
{
    // One walk gives every text its count and its first row.
    index_.clear();
    index_.reserve(count());
    for (int row = 0; row < count(); ++row) {
        Entry& entry = index_[foldCase(items_.at(row))];
        if (entry.count++ == 0)
            entry.first = row, entry.stamp = 0;
    }
    checkedRows_ = count();
    indexed_ = true;
}

int StringListModel::indexOfCaseless(const QString& text) const
{
    if (!indexed_)
        buildIndex();
    const auto it = index_.constFind(foldCase(text));
    if (it == index_.constEnd())
        return -1;
    if (it->first < 0 || it->first >= checkedRows_) {
        recheck();
        return index_.value(foldCase(text)).first;
    }
    return it->first;
}

bool StringListModel::containsCaseless(const QString& text) const
{
    if (!indexed_)
        buildIndex();
    return index_.contains(foldCase(text));
}

}  // namespace platform
