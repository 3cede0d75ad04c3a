#pragma once
// A row of a list that stays with its entry while the list is edited, as the playing mark must:
// rows removed, inserted or moved elsewhere carry it along, and its own removal leaves it on no
// row. When the list is sorted, or its entries replaced, it stands on the first row holding its
// text, letter case aside (the lists' duplicate rule), or on none.
//
// It hears of the edits through the list's model signals; user-interface thread only.

#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include <optional>

namespace platform {

class StringListModel;

class FollowedRow : public QObject {
public:
    // The list outlives it.
    explicit FollowedRow(StringListModel& list);

    // -1 when on no row.
    int row() const { return entry_.isValid() ? entry_.row() : -1; }
    // A number outside the list is no row.
    void set(int row);

private:
    void standOnTheFirstOfItsText(const QString& text);

    StringListModel& list_;
    QPersistentModelIndex entry_;
    // Its text while the entries are being replaced.
    std::optional<QString> textDuringReset_;
};

}  // namespace platform
