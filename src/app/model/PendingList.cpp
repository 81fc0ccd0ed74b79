/*
 * Presents the recordings waiting for upload as rows and keeps the views current when the records,
 * the account or the language change. set() hands new records to the base class, while data()
 * works out the shown title, status and time anew on each read, so none of these texts is cached
 * here. The status also rests on the two flags setUploadGate() keeps. No record changes when a
 * flag or the language does, so setUploadGate() and retranslate() announce the rows themselves.
 */
#include "PendingList.h"

#include "ThreadCheck.h"

#include "texts/RecordingTexts.h"
#include "texts/TimeTexts.h"

#include <QTimeZone>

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
    case ShownTitleRole:
        return waitingTitle(r.title.value_or(QString()), r.kind);
    case StatusTextRole:
        return statusOf(r);
    case TimeTextRole:
        return timeOfDay(r.startedAt, QTimeZone::systemTimeZone());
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
            {LastErrorRole, "lastError"},   {ShownTitleRole, "shownTitle"},
            {StatusTextRole, "statusText"}, {TimeTextRole, "timeText"}};
}

void PendingList::set(const QList<LocalRecording> &records)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    setItems(records);
    // The flag follows setItems(), so a listener to loadedChanged() already finds the rows. An
    // empty first read counts as loaded too, and the signal comes only once.
    if (!m_loaded) {
        m_loaded = true;
        Q_EMIT loadedChanged();
    }
}

QString PendingList::statusOf(const LocalRecording &r) const
{
    return waitingStatus(m_signedOut, r.lastError.value_or(QString()), m_canUpload);
}

void PendingList::setUploadGate(bool signedOut, bool canUpload)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    if (signedOut == m_signedOut && canUpload == m_canUpload)
        return;
    // statusOf() reads both flags, so the old texts have to be taken before the flags change.
    QStringList before;
    before.reserve(m_items.size());
    for (const LocalRecording &r : std::as_const(m_items))
        before.append(statusOf(r));
    m_signedOut = signedOut;
    m_canUpload = canUpload;
    // The counter pairs each record with its old text, which holds only if the check runs once per
    // row, from row 0 up.
    qsizetype row = 0;
    announceRows([&](const LocalRecording &r) { return statusOf(r) != before.at(row++); }, {StatusTextRole});
}

void PendingList::retranslate()
{
    // With no rows the last index would be row -1, which is not valid.
    if (m_items.isEmpty())
        return;
    Q_EMIT dataChanged(index(0), index(int(m_items.size() - 1)), {ShownTitleRole, StatusTextRole, TimeTextRole});
}
