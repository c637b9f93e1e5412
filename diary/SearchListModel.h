#pragma once

#include "diary/BookSearch.h"

#include <QAbstractListModel>
#include <QList>

namespace diary {

// The search list's rows: the hits found so far, shown a page at a time as
// the list scrolls down to them.
class SearchListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The row's BookSearch::Hit.
    static constexpr int HitRole = Qt::UserRole + 1;
    static constexpr int kPage = 100;

    using QAbstractListModel::QAbstractListModel;

    void clear();
    void append(const QList<BookSearch::Hit>& hits);
    int found() const { return static_cast<int>(m_hits.size()); }
    const BookSearch::Hit& hit(int row) const { return m_hits.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    static QString dayText(const QDate& day);

private:
    QList<BookSearch::Hit> m_hits;
    int m_shown = 0;
};

}  // namespace diary
