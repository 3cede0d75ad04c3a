#include "platform/StringListModel.h"

#include <QSet>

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
    index_.clear();
    checkedRows_ = 0;
    for (int row = 0; row < count(); ++row)
        ++index_[foldCase(items_.at(row))].count;
    endResetModel();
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

int StringListModel::indexOfCaseless(const QString& text) const
{
    const auto it = index_.constFind(foldCase(text));
    if (it == index_.constEnd())
        return -1;
    if (it->first < 0 || it->first >= checkedRows_) {
        recheck();
        return index_.value(foldCase(text)).first;
    }
    return it->first;
}

bool StringListModel::containsCaseless(const QString& text) const { return index_.contains(foldCase(text)); }

}  // namespace platform
