/*
 * Hides one recording's row from a source list and announces the remaining row count only when
 * that number changes. The proxy's structural signals and both setters end in countMayHaveChanged,
 * which compares with the count it last announced.
 */
#include "model/WaitingFilter.h"

WaitingFilter::WaitingFilter(QObject *parent) : QSortFilterProxyModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &WaitingFilter::countMayHaveChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &WaitingFilter::countMayHaveChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &WaitingFilter::countMayHaveChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &WaitingFilter::countMayHaveChanged);
}

void WaitingFilter::setSource(QObject *object)
{
    auto *source = qobject_cast<QAbstractItemModel *>(object);
    if (source == sourceModel())
        return;
    // Looked up before setSourceModel, because filterAcceptsRow reads it for the new rows; -1 lets
    // every row through.
    m_clientIdRole = source ? source->roleNames().key("clientId", -1) : -1;
    setSourceModel(source);
    Q_EMIT sourceChanged();
    countMayHaveChanged();
}

void WaitingFilter::setHiddenClientId(const QString &clientId)
{
    if (clientId == m_hidden)
        return;
    m_hidden = clientId;
    invalidateRowsFilter();
    Q_EMIT hiddenClientIdChanged();
    countMayHaveChanged();
}

bool WaitingFilter::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_hidden.isEmpty() || m_clientIdRole < 0)
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return index.data(m_clientIdRole).toString() != m_hidden;
}

void WaitingFilter::countMayHaveChanged()
{
    // Hiding one of three rows can lead here twice, through rowsRemoved and through the setter:
    // the first call announces 2, the second finds 2 again and stays silent.
    const int now = rowCount();
    if (now == m_lastCount)
        return;
    m_lastCount = now;
    Q_EMIT countChanged();
}

WaitingState::WaitingState(QAbstractItemModel *pending, QObject *parent) : QObject(parent)
{
    m_filter.setSource(pending);
    connect(&m_filter, &WaitingFilter::countChanged, this, &WaitingState::countChanged);
}
