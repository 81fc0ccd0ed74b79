/*
 * Joins two models into one flat list by translating rows and roles on the way through. A row of
 * the second side is shifted by the first side's current count, and m_roles turns this model's
 * role numbers into those of the side. setPart() swaps a side and follow() relays its signals from
 * then on. Row counts are read live from the sides, so the begin and end calls must closely
 * enclose the moment a side's rows change.
 */
#include "model/lists/StackedRows.h"

StackedRows::StackedRows(QObject *parent) : QAbstractListModel(parent)
{
    // Even with no roles given, this puts stackPart in the role names.
    setRoles({});
}

int StackedRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count(0) + count(1);
}

QVariant StackedRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int part = index.row() < count(0) ? 0 : 1;
    if (role == StackPartRole)
        return part;
    // A role this side lacks has no entry here and reads as undefined.
    const auto inner = m_roles[part].constFind(role);
    if (inner == m_roles[part].cend())
        return {};
    QAbstractItemModel *model = m_parts[part];
    // With 3 rows in the first side, row 4 is row 1 of the second.
    return model->data(model->index(index.row() - offset(part), 0), *inner);
}

void StackedRows::setRoles(const QStringList &roles)
{
    // The names are empty just during construction, when the empty list equals m_roleList but the
    // setup must still run.
    if (roles == m_roleList && !m_roleNames.isEmpty())
        return;
    beginResetModel();
    m_roleList = roles;
    m_roleNames = {{StackPartRole, QByteArrayLiteral("stackPart")}};
    // Role numbers follow the position in the list: the first name gets StackPartRole + 1, the
    // second StackPartRole + 2.
    for (qsizetype i = 0; i < roles.size(); ++i)
        m_roleNames.insert(StackPartRole + 1 + int(i), roles[i].toUtf8());
    mapRoles(0);
    mapRoles(1);
    endResetModel();
    Q_EMIT rolesChanged();
}

void StackedRows::mapRoles(int part)
{
    m_roles[part].clear();
    if (!m_parts[part])
        return;
    const QHash<int, QByteArray> theirs = m_parts[part]->roleNames();
    for (auto it = m_roleNames.cbegin(); it != m_roleNames.cend(); ++it) {
        // Looks the side's role up by name, as the two models number their roles independently; -1
        // means the side has no such name.
        const int inner = theirs.key(it.value(), -1);
        if (it.key() != StackPartRole && inner >= 0)
            m_roles[part].insert(it.key(), inner);
    }
}

// A side that comes or goes is its rows removed and inserted, not a reset: a
// view keeps its place (at the top, its header in sight).
void StackedRows::setPart(int part, QAbstractItemModel *model)
{
    // A null model with links left over means the old side was destroyed: its pointer is already
    // empty, but its rows have not been taken from the views yet, so the work goes on.
    if (m_parts[part] == model && (model || m_links[part].isEmpty()))
        return;
    unfollow(part);
    if (const int gone = count(part); gone > 0) {
        beginRemoveRows({}, offset(part), offset(part) + gone - 1);
        // rowCount() follows this pointer, so it is cleared between begin and end, when the count
        // is expected to drop.
        m_parts[part] = nullptr;
        endRemoveRows();
    } else if (m_parts[part] || !model) {
        // Nothing to remove; or a side destroyed under us, whose rows can no
        // longer be counted: only a reset tells the views.
        const bool destroyed = !m_parts[part];
        // The reset has to open before the role map is cleared and close after it, so that views
        // read a consistent state.
        if (destroyed)
            beginResetModel();
        m_parts[part] = nullptr;
        m_roles[part].clear();
        if (destroyed)
            endResetModel();
    }
    // Counted on the incoming model itself, because count() still sees the side as empty.
    if (const int come = model ? model->rowCount() : 0; come > 0) {
        beginInsertRows({}, offset(part), offset(part) + come - 1);
        m_parts[part] = model;
        // Views may read the new rows as soon as endInsertRows() signals, so the roles must be
        // mapped first.
        mapRoles(part);
        endInsertRows();
    } else {
        // A null or empty model adds no rows, so there is nothing to announce to the views;
        // mapping a null side just clears its roles.
        m_parts[part] = model;
        mapRoles(part);
    }
    // Followed last, so that a signal from the new side cannot arrive in the middle of the swap.
    if (model)
        follow(part);
    Q_EMIT part == 0 ? firstChanged() : secondChanged();
    countsChanged(part);
}

void StackedRows::unfollow(int part)
{
    for (const QMetaObject::Connection &link : std::as_const(m_links[part]))
        disconnect(link);
    // An empty list is also how setPart() knows that no side is being followed.
    m_links[part].clear();
}

void StackedRows::follow(int part)
{
    QAbstractItemModel *model = m_parts[part];
    QList<QMetaObject::Connection> &links = m_links[part];
    const auto countChanged = [this, part] { countsChanged(part); };
    links << connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this,
                     [this, part](const QModelIndex &, int from, int to) {
                         beginInsertRows({}, offset(part) + from, offset(part) + to);
                     });
    links << connect(model, &QAbstractItemModel::rowsInserted, this, [this, countChanged] {
        endInsertRows();
        countChanged();
    });
    links << connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                     [this, part](const QModelIndex &, int from, int to) {
                         beginRemoveRows({}, offset(part) + from, offset(part) + to);
                     });
    links << connect(model, &QAbstractItemModel::rowsRemoved, this, [this, countChanged] {
        endRemoveRows();
        countChanged();
    });
    links << connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this,
                     [this, part](const QModelIndex &, int from, int to, const QModelIndex &, int destination) {
                         // The destination is shifted as well: with 3 rows in the first side,
                         // moving the second's row 0 to 2 becomes 3 to 5. A move leaves the counts
                         // alone, so its end handler does not announce them.
                         beginMoveRows({}, offset(part) + from, offset(part) + to, {}, offset(part) + destination);
                     });
    links << connect(model, &QAbstractItemModel::rowsMoved, this, [this] { endMoveRows(); });
    links << connect(model, &QAbstractItemModel::dataChanged, this,
                     [this, part](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                         QList<int> ours;
                         for (auto it = m_roles[part].cbegin(); it != m_roles[part].cend(); ++it)
                             if (roles.contains(it.value()))
                                 ours.append(it.key());
                         // In dataChanged an empty role list means that all roles may have
                         // changed. An empty list from the side is therefore passed on, but when
                         // none of its named roles is served here the signal is dropped, or it
                         // would turn into a full refresh.
                         if (!roles.isEmpty() && ours.isEmpty())
                             return;
                         Q_EMIT dataChanged(index(offset(part) + from.row()), index(offset(part) + to.row()), ours);
                     });
    // A side's reset or new order is the whole list's.
    links << connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    links << connect(model, &QAbstractItemModel::modelReset, this, [this, countChanged] {
        endResetModel();
        countChanged();
    });
    // The order may change in ways that cannot be told as rows, so the reset opens before the
    // change and closes after it.
    links << connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); });
    links << connect(model, &QAbstractItemModel::layoutChanged, this, [this, countChanged] {
        endResetModel();
        countChanged();
    });
    // A side that goes away can no longer be asked for its rows: it is let go
    // (the guard is already empty) and the views are told by a reset.
    links << connect(model, &QObject::destroyed, this, [this, part] { setPart(part, nullptr); });
}

void StackedRows::countsChanged(int part)
{
    Q_EMIT part == 0 ? firstCountChanged() : secondCountChanged();
}
