#pragma once
// The data of a list box: an ordered list of texts, nothing else behind an entry.

#include <QAbstractListModel>
#include <QStringList>

namespace platform {

class StringListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit StringListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int count() const { return items_.size(); }
    const QString& at(int row) const { return items_.at(row); }
    const QStringList& items() const { return items_; }

    int add(const QString& text);
    void insert(int row, const QString& text);
    void remove(int row);
    void set(int row, const QString& text);
    void move(int from, int to);
    void exchange(int a, int b);
    void clear();
    void setItems(const QStringList& items);

    // First row from the top whose text equals `text` without regard to case, or -1.
    int indexOfCaseless(const QString& text) const;

private:
    QStringList items_;
};

}  // namespace platform
