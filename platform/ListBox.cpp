#include "platform/ListBox.h"

#include "platform/RowSelection.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace platform {

namespace {

// Gives every row the list's fixed height and hands drawing to the owner when it asked.
class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(ListBox* box) : QStyledItemDelegate(box), box_(box) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Measured up to the longest path a file can have: a line of megabytes read from a list
        // file would otherwise be laid out whole, and the rows made as wide as it.
        constexpr qsizetype LongestMeasured = 4096;
        QStyleOptionViewItem shown = option;
        initStyleOption(&shown, index);
        shown.text.truncate(LongestMeasured);
        const QStyle* style = shown.widget ? shown.widget->style() : QApplication::style();
        return QSize(style->sizeFromContents(QStyle::CT_ItemViewItem, &shown, QSize(), shown.widget).width(),
                     ListBox::RowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& colours = box_->palette();
        painter->save();
        // The row comes prepared: the list's font, and the highlight colours when selected.
        painter->setFont(box_->font());
        const QColor background = selected ? colours.color(QPalette::Highlight) : colours.color(QPalette::Base);
        painter->fillRect(option.rect, background);
        painter->setBackground(background);
        painter->setPen(selected ? colours.color(QPalette::HighlightedText) : colours.color(QPalette::Text));
        if (box_->drawItem()) {
            box_->drawItem()(*painter, index.row(), option.rect, selected);
        } else {
            painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              ListBox::shownPart(index.data().toString(), option.rect.width()));
        }
        painter->restore();
        if ((option.state & QStyle::State_HasFocus) && box_->hasFocus()) {
            QPen dotted(colours.color(QPalette::Text), 1, Qt::DotLine);
            painter->save();
            painter->setPen(dotted);
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
            painter->restore();
        }
    }

private:
    ListBox* box_;
};

}  // namespace

QString ListBox::shownPart(const QString& text, int width)
{
    const qsizetype room = qsizetype(std::max(width, 1)) * 4;
    return text.size() > room ? text.left(room) : text;
}

ListBox::ListBox(QWidget* parent) : QListView(parent), own_(new StringListModel(this))
{
    setModel(own_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setItemDelegate(new RowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
}

void ListBox::setListModel(StringListModel* list, QItemSelectionModel* selection)
{
    handed_ = list;
    const QPointer<QItemSelectionModel> made = selectionModel();
    setModel(list);
    const QPointer<QItemSelectionModel> madeForList = selectionModel();
    setSelectionModel(selection);
    // The view made a selection model with each setModel; only the owner's is used.
    for (QItemSelectionModel* unused : {made.data(), madeForList.data()})
        if (unused && unused != selection && unused->parent() == this)
            unused->deleteLater();
}

int ListBox::ItemIndex() const { return selectedRow(*selectionModel()); }

void ListBox::SetItemIndex(int row)
{
    selectRow(*selectionModel(), row);
    const QModelIndex index = currentIndex();
    if (!index.isValid() || index.row() != row)
        return;
    // Scrolling lays out every row: a hidden list (a saved list loaded at start) does it once it
    // shows, instead of twice.
    if (isVisible())
        scrollTo(index);
    else
        scrollWhenShown_ = true;
}

void ListBox::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    if (scrollWhenShown_ && currentIndex().isValid())
        scrollTo(currentIndex());
    scrollWhenShown_ = false;
}

int ListBox::ItemAtPos(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

void ListBox::setDrawItem(DrawItemHandler handler)
{
    drawItem_ = std::move(handler);
    viewport()->update();
}

void ListBox::setAcceptsOwnDrops(bool accepts) { acceptsOwnDrops_ = accepts; }

void ListBox::mousePressEvent(QMouseEvent* event)
{
    emit mousePressed(event->button(), event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    emit keyPressed(event->key());
    QListView::keyPressEvent(event);
    // A list box selects the row its caret lands on, also when the caret cannot move (Home on the
    // first row while no row is selected); the view only selects a row it moved to.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (currentIndex().isValid() && !selectionModel()->isSelected(currentIndex()))
            selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect);
        break;
    default: break;
    }
}

void ListBox::enterEvent(QEnterEvent* event)
{
    QListView::enterEvent(event);
    emit pointerEntered();
}

void ListBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this && acceptsOwnDrops_)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this && acceptsOwnDrops_)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListBox::dropEvent(QDropEvent* event)
{
    if (event->source() != this || !acceptsOwnDrops_) {
        event->ignore();
        return;
    }
    // The owner moves the row; the drag itself must not remove anything.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit ownDragDropped(event->position().toPoint());
}

}  // namespace platform
