/*
 * Holds every hit appended so far but reports only m_shown rows. The rows grow by kPage through
 * canFetchMore and fetchMore as the view scrolls. clear empties both the hits and the count.
 */
#include "diary/SearchListModel.h"

#include <QLocale>

namespace diary {

QString SearchListModel::dayText(const QDate& day)
{
    // The Japanese locale makes the (ddd) weekday its Japanese short name.
    return QLocale(QLocale::Japanese).toString(day, QStringLiteral("yyyy/MM/dd(ddd)"));
}

void SearchListModel::clear()
{
    beginResetModel();
    m_hits.clear();
    m_shown = 0;
    endResetModel();
}

void SearchListModel::append(const QList<BookSearch::Hit>& hits)
{
    m_hits += hits;
    // The first page shows at once; later ones when the list scrolls to them.
    const int shown = std::min(static_cast<int>(m_hits.size()), std::max(m_shown, kPage));
    if (shown == m_shown) return;
    beginInsertRows({}, m_shown, shown - 1);
    m_shown = shown;
    endInsertRows();
}

int SearchListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

QVariant SearchListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown) return {};
    const BookSearch::Hit& h = m_hits.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%1　%2：%3").arg(dayText(h.day), BookSearch::fieldName(h.field), h.snippet);
    case HitRole: return QVariant::fromValue(h);
    default: return {};
    }
}

bool SearchListModel::canFetchMore(const QModelIndex& parent) const
{
    // More can be fetched only at the top level, and only while hits are held beyond those shown.
    return !parent.isValid() && m_shown < m_hits.size();
}

void SearchListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) return;
    const int shown = std::min(static_cast<int>(m_hits.size()), m_shown + kPage);
    beginInsertRows({}, m_shown, shown - 1);
    m_shown = shown;
    endInsertRows();
}

}  // namespace diary
