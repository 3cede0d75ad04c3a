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
    selection.setCurrentIndex(model->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

}  // namespace platform
