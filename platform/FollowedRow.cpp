#include "platform/FollowedRow.h"

#include "platform/StringListModel.h"

namespace platform {

FollowedRow::FollowedRow(StringListModel& list) : list_(list)
{
    // Removals, insertions and moves need nothing here: the persistent index follows them.
    connect(&list_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (entry_.isValid())
            textDuringReset_ = list_.at(entry_.row());
    });
    connect(&list_, &QAbstractItemModel::modelReset, this, [this] {
        entry_ = QPersistentModelIndex();
        if (textDuringReset_)
            entry_ = list_.index(list_.indexOfCaseless(*textDuringReset_));
        textDuringReset_.reset();
    });
    connect(&list_, &QAbstractItemModel::layoutChanged, this,
            [this](const QList<QPersistentModelIndex>&, QAbstractItemModel::LayoutChangeHint hint) {
                // Sorted, equal texts stand together: the first of them is the first in the list.
                if (hint == QAbstractItemModel::VerticalSortHint && entry_.isValid())
                    standOnTheFirstOfItsText(list_.at(entry_.row()));
            });
}

void FollowedRow::set(int row) { entry_ = QPersistentModelIndex(list_.index(row)); }

void FollowedRow::standOnTheFirstOfItsText(const QString& text)
{
    const QString folded = StringListModel::foldCase(text);
    int row = entry_.row();
    while (row > 0 && StringListModel::foldCase(list_.at(row - 1)) == folded)
        --row;
    if (row != entry_.row())
        entry_ = QPersistentModelIndex(list_.index(row));
}

}  // namespace platform
