#pragma once
// A list's one selected row, read and set through its selection model, so that whoever owns the
// list's data can do it without the view: -1 stands for no selection.

class QItemSelectionModel;

namespace platform {

int selectedRow(const QItemSelectionModel& selection);
// Makes `row` the selected and current row, to be brought into view by the views that show it;
// a row out of the model's range clears the selection.
void selectRow(QItemSelectionModel& selection, int row);

}  // namespace platform
