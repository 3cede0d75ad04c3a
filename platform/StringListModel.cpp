#include "platform/StringListModel.h"

namespace platform {

StringListModel::StringListModel(QObject* parent) : QAbstractListModel(parent) {}

int StringListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : items_.size(); }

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

int StringListModel::add(const QString& text)
{
    insert(items_.size(), text);
    return items_.size() - 1;
}

void StringListModel::insert(int row, const QString& text)
{
    row = qBound(0, row, int(items_.size()));
    beginInsertRows({}, row, row);
    items_.insert(row, text);
    endInsertRows();
}

void StringListModel::remove(int row)
{
    if (row < 0 || row >= items_.size())
        return;
    beginRemoveRows({}, row, row);
    items_.removeAt(row);
    endRemoveRows();
}

void StringListModel::set(int row, const QString& text)
{
    if (row < 0 || row >= items_.size())
        return;
    items_[row] = text;
    emit dataChanged(index(row), index(row));
}

void StringListModel::move(int from, int to)
{
    if (from < 0 || from >= items_.size() || to < 0 || to >= items_.size() || from == to)
        return;
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    items_.move(from, to);
    endMoveRows();
}

void StringListModel::exchange(int a, int b)
{
    if (a < 0 || b < 0 || a >= items_.size() || b >= items_.size() || a == b)
        return;
    items_.swapItemsAt(a, b);
    emit dataChanged(index(qMin(a, b)), index(qMax(a, b)));
}

void StringListModel::clear() { setItems({}); }

void StringListModel::setItems(const QStringList& items)
{
    beginResetModel();
    items_ = items;
    endResetModel();
}

int StringListModel::indexOfCaseless(const QString& text) const
{
    for (int i = 0; i < items_.size(); ++i)
        if (items_.at(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace platform
