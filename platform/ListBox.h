#pragma once
// A list box as the player's windows use it: its items are the data, with at most one selected
// row (`ItemIndex`, -1 for none).

#include "platform/StringListModel.h"

#include <QListView>

namespace platform {

class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(QWidget* parent = nullptr);

    StringListModel& Items() { return *model_; }
    const StringListModel& Items() const { return *model_; }
    int Count() const { return model_->count(); }

    int ItemIndex() const;
    void SetItemIndex(int row);

private:
    StringListModel* model_;
};

}  // namespace platform
