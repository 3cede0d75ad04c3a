#include "platform/RowSelection.h"

#include <QAbstractItemModel>
#include <QItemSelectionModel>

namespace platform {

int selectedRow(const QItemSelectionModel& selection)
{
    const QModelIndexList selected = selection.selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void selectRow(QItemSelectionModel& selection, int row)
{
    const QAbstractItemModel* model = selection.model();
    if (!model || row < 0 || row >= model->rowCount()) {
        selection.clearSelection();
        return;
    }
    const QModelIndex index = model->index(row, 0);
    // A view brings its current row into view when the row changes; the row that is current
    // already, chosen again, must come back into view as well.
    if (selection.currentIndex() == index)
        selection.setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    selection.setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

}  // namespace platform
