#pragma once
// A list box as the player's windows use it: a view of a list of texts with at most one selected
// row (`ItemIndex`, -1 for none), rows of a fixed height, drawn by the owner when it asks to,
// and rows that can be dragged within the list. The list is its own unless it is handed one that
// another object owns, with that list's selection.

#include "platform/StringListModel.h"

#include <QListView>
#include <QPointer>

#include <functional>

namespace platform {

class ListBox : public QListView {
    Q_OBJECT
public:
    static constexpr int RowHeight = 13;

    // Draws one row; the rectangle is the row's, `selected` tells whether it is the selection.
    using DrawItemHandler = std::function<void(QPainter& painter, int row, const QRect& rect, bool selected)>;

    explicit ListBox(QWidget* parent = nullptr);

    // Shows `list` with `selection` (made over `list`) from now on; both stay their owner's. Like
    // any item view, it scrolls to the row the selection makes current, once it shows when hidden.
    void setListModel(StringListModel* list, QItemSelectionModel* selection);

    StringListModel& Items() { return list(); }
    const StringListModel& Items() const { return list(); }
    int Count() const { return list().count(); }

    int ItemIndex() const;
    void SetItemIndex(int row);

    // The row under a point in the list's own coordinates, or -1 below the last row.
    int ItemAtPos(const QPoint& point) const;

    // The part of a row's text that `width` pixels can show: no glyph is narrower than a pixel but
    // the marks that join another, so four a pixel is more than ever shows. Owner drawing hands
    // the painter no more, so a line of megabytes costs no more to draw than one that fits.
    static QString shownPart(const QString& text, int width);

    // Owner drawing; without a handler rows are the standard ones (text 2 pixels in).
    void setDrawItem(DrawItemHandler handler);
    const DrawItemHandler& drawItem() const { return drawItem_; }

    // Whether a row dragged inside this list may be dropped here. Drags from elsewhere never are.
    void setAcceptsOwnDrops(bool accepts);
    bool acceptsOwnDrops() const { return acceptsOwnDrops_; }

signals:
    // Before the list reacts to the press (a right-button press is left entirely to the owner).
    void mousePressed(Qt::MouseButton button, const QPoint& point);
    void keyPressed(int key);
    void pointerEntered();
    // A row dragged within this list was dropped at `point`.
    void ownDragDropped(const QPoint& point);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    StringListModel& list() const { return handed_ ? *handed_ : *own_; }

    StringListModel* own_;
    QPointer<StringListModel> handed_;
    DrawItemHandler drawItem_;
    bool acceptsOwnDrops_ = false;
    bool scrollWhenShown_ = false;  // a row was chosen while hidden
};

}  // namespace platform
