#pragma once
// The data of a list box: an ordered list of texts, nothing else behind an entry.
//
// The duplicate test ("does the list hold this text, ignoring case, and at which row first?")
// runs on every add, so it is answered from an index instead of a scan: a hash from the
// case-folded text to how many rows hold it and the first of them. Appends keep the index exact;
// an edit anywhere else only marks the rows from that point on as unchecked, and the next
// question re-checks just those rows. The index is built by the first question, so a list
// that is only shown never builds it.

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform {

class StringListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit StringListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int count() const { return int(items_.size()); }
    const QString& at(int row) const { return items_.at(row); }
    const QStringList& items() const { return items_; }

    int add(const QString& text);
    // Appends the texts in order as one insertion. With `skipHeld`, a text the list already holds
    // (an earlier text of the same batch included) is left out, so the test and the append are
    // one step. Returns how many were appended.
    int addAll(const QStringList& texts, bool skipHeld);
    void insert(int row, const QString& text);
    void remove(int row);
    void set(int row, const QString& text);
    void move(int from, int to);
    void exchange(int a, int b);
    void clear();
    void setItems(const QStringList& items);

    // Whole-list edits, each one step for the views however long the list is.
    // Sorts the rows alphabetically without regard to case (by their case-folded texts); rows
    // that compare equal keep their order.
    void sortCaseless();
    // Sorts as above and keeps the first row of every group of texts equal without regard to case.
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
    struct Entry {
        int count = 0;       // rows holding this text
        int first = -1;      // first such row; trusted only when below checkedRows_ or stamped now
        quint32 stamp = 0;   // the re-check pass that last wrote `first`
    };

    void countIn(const QString& text, int row);
    void countOut(const QString& text);
    void uncheckFrom(int row) { checkedRows_ = qMin(checkedRows_, row); }
    void recheck() const;
    void buildIndex() const;
    // Rows in caseless order; `keys` receives every row's case-folded text.
    std::vector<int> caselessOrder(std::vector<QString>& keys) const;
    void reorder(const std::vector<int>& order);

    QStringList items_;
    mutable QHash<QString, Entry> index_;
    // Whether index_ holds every row; until a caseless question comes, edits leave it empty.
    mutable bool indexed_ = false;
    // Rows [0, checkedRows_) are unchanged since the index last looked at them, so a first row
    // recorded below this bound is still the first.
    mutable int checkedRows_ = 0;
    mutable quint32 pass_ = 0;
};

}  // namespace platform
