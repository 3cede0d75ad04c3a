#pragma once
// The data of a list box: an ordered list of texts, nothing else behind an entry.
//
// The texts live in TextRows (one block, a byte a character where they fit), since a list may
// hold a million paths. The duplicate test ("does the list hold this text, ignoring case, and at
// which row first?") runs on every add, so it is answered from a CaselessIndex, built by the
// first such question: a list that is only shown or searched never builds it.

#include "platform/CaselessIndex.h"
#include "platform/TextRows.h"

#include <QAbstractListModel>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform {

class StringListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit StringListModel(QObject* parent = nullptr);

    // Asked for every row whenever a view lays a long list out; answered without further questions.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int count() const { return rows_.size(); }
    QString at(int row) const { return rows_.at(row); }
    // Every text, made afresh: for saving and copying, not for walking a long list.
    QStringList items() const;
    // The texts where they are stored, for walks over the whole list.
    const TextRows& rows() const { return rows_; }
    // The note kept with a row (TextRows::note); no view hears of it.
    void setNote(int row, unsigned note) { rows_.setNote(row, note); }
    // Goes up with every change a view hears of; notes leave it alone. Whatever was worked out
    // from the rows still fits them while it stays the same.
    quint64 changes() const { return changes_; }

    // Appends a row with the given note and returns its index.
    int add(const QString& text, unsigned note = 0);
    // Appends the texts in order as one insertion, each with `note`. With `skipHeld`, a text the
    // list already holds (an earlier text of the same batch included) is left out, so the test
    // and the append are one step. Returns how many were appended.
    int addAll(const QStringList& texts, bool skipHeld, unsigned note = 0);
    void insert(int row, const QString& text);
    void remove(int row);
    void set(int row, const QString& text);
    void move(int from, int to);
    void exchange(int a, int b);
    void clear();
    void setItems(const QStringList& items);
    void setRows(TextRows&& rows);
    // The given rows of another list, in that order, with their notes.
    void setItemsFrom(const StringListModel& other, const std::vector<int>& rows);

    // Whole-list edits, each one step for the views however long the list is: a change of layout
    // that carries persistent indexes along with their rows.
    // Sorts the rows alphabetically without regard to case (by their case-folded texts); rows
    // that compare equal keep their order.
    void sortCaseless();
    // Sorts as above and keeps the first row of every group of texts equal without regard to case
    // (then one removal of the others, from the end).
    void removeDuplicatesCaseless();
    // Exchanges row i with row i + draw(count - i) for every row from the top; draw(n) gives a
    // number in 0..n-1.
    void shuffle(const std::function<int(int)>& draw);
    // Removes every row for which `remove` holds, as one change per run of neighbouring rows.
    void removeRowsWhere(int first, int last, const std::function<bool(int row)>& remove);

    // First row from the top whose text equals `text` without regard to case, or -1.
    int indexOfCaseless(const QString& text) const;
    bool containsCaseless(const QString& text) const;

    // The one folding every caseless comparison of the lists uses.
    static QString foldCase(const QString& text) { return text.toCaseFolded(); }

private:
    // Puts the rows in `order` (new row -> old row). `newRowOf` (old row -> new row) says where the
    // persistent indexes go; without it they follow their rows.
    void rearrange(const std::vector<int>& order, LayoutChangeHint hint, const std::vector<int>* newRowOf = nullptr);
    // Appends `rows` rows as one insertion, row i by `appendOne(i)`, each with `note`; returns `rows`.
    template <typename AppendOne>
    int appendRows(int rows, unsigned note, AppendOne appendOne);
    // The texts no row holds and no earlier text of `texts` repeats, letter case aside, in order.
    TextRows unheld(const QStringList& texts) const;
    // From the top, for a list without an index: one question costs less than building it.
    int scanCaseless(const TextRows::Folded& folded) const;

    TextRows rows_;
    quint64 changes_ = 0;
    // Asked from const questions; it only caches what the rows say.
    mutable CaselessIndex index_{rows_};
};

}  // namespace platform
