#pragma once
// The data of a list box: an ordered list of texts, nothing else behind an entry.
//
// The duplicate test ("does the list hold this text, ignoring case, and at which row first?")
// runs on every add, so it is answered from an index instead of a scan: a hash from the
// case-folded text to how many rows hold it and the first of them. Appends keep the index exact;
// an edit anywhere else only marks the rows from that point on as unchecked, and the next
// question re-checks just those rows.

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>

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

    QStringList items_;
    mutable QHash<QString, Entry> index_;
    // Rows [0, checkedRows_) are unchanged since the index last looked at them, so a first row
    // recorded below this bound is still the first.
    mutable int checkedRows_ = 0;
    mutable quint32 pass_ = 0;
};

}  // namespace platform
