#include "PendingList.h"

#include "ThreadCheck.h"

QVariant PendingList::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LocalRecording &r = m_items.at(index.row());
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

void PendingList::set(const QList<LocalRecording> &records)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    setItems(records);
    if (!m_loaded) {
        m_loaded = true;
        Q_EMIT loadedChanged();
    }
}
