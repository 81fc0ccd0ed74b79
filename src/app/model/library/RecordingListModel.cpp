/*
 * Serves a list of recordings to a view, either under day headers or as one plain run. A new list
 * goes in through setItems(), and afterUpdate(), given the changed keys, compares the day groups
 * with those last kept in m_shownGroups and announces the kept rows whose header changed. data()
 * works a row's group out from that row and the one above it, so the list must already be in
 * display order for a day to form one group. State texts come from a cache that lives until
 * retranslate() empties it.
 */
#include "model/library/RecordingListModel.h"

#include "texts/DayLabel.h"
#include "texts/RecordingTexts.h"
#include "texts/TimeTexts.h"
#include "model/library/DayGroups.h"

// An empty `now` is replaced by the system clock here, so data() can call m_now() without checking
// it.
RecordingListModel::RecordingListModel(bool groupByDay, QObject *parent, Clock now, QTimeZone zone)
    : KeyedListModel(parent), m_grouped(groupByDay),
      m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTime(); })), m_zone(std::move(zone))
{
}

void RecordingListModel::setRecordings(const QList<Recording> &recordings)
{
    setItems(recordings);
}

QDate RecordingListModel::dayAt(qsizetype row) const
{
    return DayGroups::dayOf(m_items[row].startedAt, m_zone);
}

// A group starts where the day differs from the row above. Rows on the 5th, 5th and 4th give true,
// false, true; a day that comes back further down would open a second group.
bool RecordingListModel::startsAt(qsizetype row) const
{
    return row == 0 || dayAt(row) != dayAt(row - 1);
}

void RecordingListModel::rememberGroups()
{
    m_shownGroups.clear();
    m_shownGroups.reserve(m_items.size());
    QDate previous;
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        const QDate day = dayAt(row);
        // Row 0 is forced to be a start because `previous` begins as a null date, and a null day
        // would otherwise compare equal to it.
        m_shownGroups.insert(m_items[row].id, {day, row == 0 || day != previous});
        previous = day;
    }
}

void RecordingListModel::afterUpdate(const QSet<QString> &changedKeys)
{
    if (!m_grouped)
        return;
    // Rows read their group from their neighbours (see data()), so a view asking
    // during the update sees the truth; what it cannot know is that a kept row's
    // header appeared or went because a neighbour came, went or moved.
    const QHash<QString, std::pair<QDate, bool>> before = m_shownGroups;
    // The old groups must be copied before this call, which overwrites them.
    rememberGroups();
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        const QString &id = m_items[row].id;
        const auto was = before.constFind(id);
        // A row missing from `before` is new and had no header to correct; changed keys are left
        // out of this pass too.
        if (was == before.cend() || changedKeys.contains(id))
            continue;
        // For two rows of the same day, removing the first turns the second from {day, false} to
        // {day, true}, so its header has to be announced although its recording is the same.
        if (*was != m_shownGroups.value(id))
            Q_EMIT dataChanged(index(int(row)), index(int(row)), {DayLabelRole, DayStartRole});
    }
}

void RecordingListModel::relabelDays()
{
    if (!m_grouped)
        return;
    for (qsizetype row = 0; row < m_items.size(); ++row)
        if (startsAt(row))
            Q_EMIT dataChanged(index(int(row)), index(int(row)), {DayLabelRole});
}

const RowState &RecordingListModel::stateOf(const Recording &r) const
{
    // A missing review count shares the cache entry of an explicit 0.
    const std::pair<QString, qint64> key{r.progress, r.reviewCount.value_or(0)};
    auto found = m_states.find(key);
    if (found == m_states.end())
        found = m_states.insert(key, rowState(key.first, key.second));
    // The reference points into m_states, and a later insert or clear may invalidate it. Read what
    // you need at once, as data() does, and do not keep it.
    return *found;
}

void RecordingListModel::retranslate()
{
    // Cleared before the signal, since a view may read the texts again while it is being emitted
    // and would get the old language. It is also done for an empty list, because cached texts
    // outlive the rows.
    m_states.clear();
    if (m_items.isEmpty())
        return;
    Q_EMIT dataChanged(index(0), index(int(m_items.size() - 1)),
                       {DayLabelRole, ShownTitleRole, StateTextRole, TimeTextRole, KindTextRole, MetaTextRole});
}

QVariant RecordingListModel::data(const QModelIndex &index, int role) const
{
    const Recording *r = at(index.row());
    if (!r || index.parent().isValid())
        return {};
    switch (role) {
    case IdRole:
        return r->id;
    case KindRole:
        return r->kind;
    case Qt::DisplayRole:
    case TitleRole:
        return r->title.value_or(QString());
    case ProgressRole:
        return r->progress;
    case TranscriptReadyRole:
        return r->transcriptReady.value_or(false);
    case StartedAtRole:
        return r->startedAt.value_or(QString());
    case DurationRole:
        return DayLabel::minutes(r->durationMs);
    case ReviewCountRole:
        return r->reviewCount.value_or(0);
    case FolderRole:
        return r->folder.value_or(QString());
    case SnippetRole:
        return r->snippet.value_or(QString());
    case SnippetMsRole:
        // -1 stands for no position, because 0 is a real one: the very start.
        return r->snippetMs.value_or(-1);
    case DayLabelRole:
        // The clock is read on each request and no label is stored, so relabelDays() has only to
        // announce the role.
        return m_grouped ? DayGroups::label(dayAt(index.row()), m_now(), m_zone) : QString();
    case DayStartRole:
        return m_grouped && startsAt(index.row());
    case DurationMsRole:
        return r->durationMs.value_or(-1);
    case ShownTitleRole:
        return shownTitle(r->title.value_or(QString()), r->kind);
    case StateTextRole:
        return stateOf(*r).text;
    case StateToneRole:
        return int(stateOf(*r).tone);
    case StateBusyRole:
        return stateOf(*r).busy;
    case TimeTextRole:
        return timeOfDay(r->startedAt, m_zone);
    case KindTextRole:
        return kindLabel(r->kind);
    case MetaTextRole:
        return searchMeta(r->startedAt, r->durationMs, r->folder.value_or(QString()));
    case SnippetTextRole:
        return snippetLine(r->snippet.value_or(QString()), r->snippetMs);
    default:
        return {};
    }
}

QHash<int, QByteArray> RecordingListModel::roleNames() const
{
    return {
        {IdRole, "recordingId"},   {KindRole, "kind"},         {TitleRole, "title"},
        {ProgressRole, "progress"}, {TranscriptReadyRole, "transcriptReady"},
        {StartedAtRole, "startedAt"}, {DurationRole, "duration"}, {ReviewCountRole, "reviewCount"},
        {FolderRole, "folder"},    {SnippetRole, "snippet"},   {SnippetMsRole, "snippetMs"},
        {DayLabelRole, "dayLabel"}, {DayStartRole, "dayStart"}, {DurationMsRole, "durationMs"},
        {ShownTitleRole, "shownTitle"}, {StateTextRole, "stateText"}, {StateToneRole, "stateTone"},
        {StateBusyRole, "stateBusy"}, {TimeTextRole, "timeText"}, {KindTextRole, "kindText"},
        {MetaTextRole, "metaText"}, {SnippetTextRole, "snippetText"},
    };
}
