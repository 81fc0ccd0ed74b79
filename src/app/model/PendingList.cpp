#include "PendingList.h"

#include "ThreadCheck.h"

#include <QSet>

int PendingList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PendingList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LocalRecording &r = m_rows.at(index.row());
    switch (role) {
    case ClientIdRole:
        return r.clientId;
    case KindRole:
        return r.kind;
    case TitleRole:
        return r.title.value_or(QString());
    case SourceRole:
        return r.source;
    case StartedAtRole:
        return r.startedAt;
    case EndedRole:
        return r.endedAt.has_value();
    case ChunkCountRole:
        return int(r.chunks.size());
    case StoredChunksRole:
        return int(std::count_if(r.chunks.begin(), r.chunks.end(), [](const LocalChunk &c) { return c.stored; }));
    case LastErrorRole:
        return r.lastError.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> PendingList::roleNames() const
{
    return {{ClientIdRole, "clientId"},     {KindRole, "kind"},
            {TitleRole, "title"},           {SourceRole, "source"},
            {StartedAtRole, "startedAt"},   {EndedRole, "ended"},
            {ChunkCountRole, "chunkCount"}, {StoredChunksRole, "storedChunks"},
            {LastErrorRole, "lastError"}};
}

int PendingList::indexOf(const QString &clientId, int from) const
{
    for (int i = from; i < m_rows.size(); ++i) {
        if (m_rows.at(i).clientId == clientId)
            return i;
    }
    return -1;
}

void PendingList::set(const QList<LocalRecording> &records)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    const int before = count();

    QSet<QString> wanted;
    for (const LocalRecording &r : records)
        wanted.insert(r.clientId);
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (wanted.contains(m_rows.at(i).clientId))
            continue;
        beginRemoveRows({}, i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }

    for (int i = 0; i < records.size(); ++i) {
        const LocalRecording &want = records.at(i);
        const int at = indexOf(want.clientId, i);
        if (at < 0) {
            beginInsertRows({}, i, i);
            m_rows.insert(i, want);
            endInsertRows();
            continue;
        }
        if (at != i) {
            beginMoveRows({}, at, at, {}, i);
            m_rows.move(at, i);
            endMoveRows();
        }
        if (!(m_rows.at(i) == want)) {
            m_rows[i] = want;
            Q_EMIT dataChanged(index(i), index(i));
        }
    }

    if (count() != before)
        Q_EMIT countChanged();
    if (!m_loaded) {
        m_loaded = true;
        Q_EMIT loadedChanged();
    }
}
