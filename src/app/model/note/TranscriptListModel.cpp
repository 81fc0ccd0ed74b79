/*
 * Turns a transcript, its input gaps and a start time into list rows, and keeps two highlights
 * over them: the playing row and the focused range. setContent() builds the rows, hands them to
 * the base class, refills the start and end arrays that setPosition() searches, and then places
 * both highlights again, because row numbers may have changed. The texts of the gaps above a row
 * are made on request in data() from m_base, so that member is set before the rows change.
 */
#include "model/note/TranscriptListModel.h"

#include "texts/TranscriptTexts.h"

#include "audio/gaps/GapRules.h"
#include "live/TopicRules.h"
#include "text/IsoTime.h"

#include <QHash>
#include <QSet>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

TranscriptListModel::TranscriptListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

QHash<int, QByteArray> TranscriptListModel::roleNames() const
{
    return {{IdxRole, "idx"},
            {TextRole, "text"},
            {StartMsRole, "startMs"},
            {ParagraphStartRole, "paragraphStart"},
            {FirstRole, "first"},
            {HeadTimeRole, "headTime"},
            {PlayHelpRole, "playHelp"},
            {SpeakerNameRole, "speakerName"},
            {ShowSpeakerRole, "showSpeaker"},
            {CorrectionRole, "correction"},
            {CorrectionHelpRole, "correctionHelp"},
            {GapsBeforeRole, "gapsBefore"},
            {PlayingRole, "playing"},
            {FocusedRole, "focused"},
            {EditKeyRole, "editKey"}};
}

QVariant TranscriptListModel::data(const QModelIndex &index, int role) const
{
    const TranscriptRow *row = at(index.row());
    if (!row || index.parent().isValid())
        return {};
    const Segment &s = row->segment;
    switch (role) {
    case IdxRole:
        return s.idx;
    case TextRole:
        return s.text;
    case StartMsRole:
        return s.startMs;
    case ParagraphStartRole:
        return row->paragraphStart;
    case FirstRole:
        return row->first;
    case HeadTimeRole:
        return row->headTime;
    case PlayHelpRole:
        return TranscriptTexts::playHelp(s.startMs);
    case SpeakerNameRole:
        return row->speakerName;
    case ShowSpeakerRole:
        return row->showSpeaker;
    case CorrectionRole:
        return s.original ? TranscriptTexts::correctionMark(s.edited) : QString();
    case CorrectionHelpRole:
        return s.original ? TranscriptTexts::correctionHelp(*s.original) : QString();
    case GapsBeforeRole:
        return gapList(row->gapsBefore);
    case PlayingRole:
        // Compared with the row number, not the idx, so m_playingRow has to be worked out again
        // whenever rows are inserted or removed.
        return index.row() == m_playingRow;
    case FocusedRole:
        return focused(s.idx);
    case EditKeyRole:
        // Built from the idx and not the row, so the key names the same segment after rows move:
        // idx 12 gives "seg:12" wherever it stands.
        return u"seg:"_s + QString::number(s.idx);
    default:
        return {};
    }
}

QVariantList TranscriptListModel::gapList(const QList<InputGap> &gaps) const
{
    QVariantList list;
    for (const InputGap &gap : gaps) {
        list.append(QVariantMap{{u"symbol"_s, TranscriptTexts::gapSymbol(gap)},
                                {u"time"_s, TranscriptTexts::gapTime(gap, m_base, m_zone)},
                                {u"line"_s, GapRules::noteLine(gap)}});
    }
    return list;
}

void TranscriptListModel::setContent(const std::optional<Transcript> &transcript, const QList<InputGap> &gaps,
                                     const std::optional<QString> &startedAt)
{
    m_base = parseISO(startedAt);
    const QString baseText = m_base ? m_base->toString(Qt::ISODateWithMs) : QString();
    const QList<Segment> segments = transcript ? transcript->segments.value_or(QList<Segment>()) : QList<Segment>();

    QHash<QString, QString> names; // the first speaker of an id names it
    if (transcript) {
        for (const Speaker &sp : transcript->speakers.value_or(QList<Speaker>())) {
            // QHash::insert replaces an existing value, so without this test the last speaker of a
            // repeated id would win.
            if (!names.contains(sp.id))
                names.insert(sp.id, sp.name);
        }
    }
    // Holds idx values, not row numbers.
    const QSet<qint64> starts = ScriptRules::paragraphStarts(segments);
    QList<GapRules::SegmentStart> positions;
    positions.reserve(segments.size());
    for (const Segment &s : segments)
        positions.append({int(s.idx), s.startMs});
    // Gaps wait for the transcript: before it loads the pane says "Transcribing…" alone.
    const GapRules::Placement placed = transcript ? GapRules::place(gaps, positions) : GapRules::Placement();

    QList<TranscriptRow> rows;
    rows.reserve(segments.size());
    for (const Segment &s : segments) {
        TranscriptRow row;
        row.segment = s;
        row.paragraphStart = starts.contains(s.idx);
        row.first = rows.isEmpty();
        row.headTime = row.paragraphStart ? TranscriptTexts::wallClock(m_base, s.startMs, m_zone) : QString();
        if (s.speakerId)
            row.speakerName = names.value(*s.speakerId);
        // names counts distinct speaker ids, so a transcript with a single speaker shows no name
        // even though speakerName is filled.
        row.showSpeaker = !row.speakerName.isEmpty() && names.size() >= 2;
        row.gapsBefore = placed.before.value(int(s.idx));
        // The gap texts are not part of the row, so the base time they depend on is: a new start
        // time makes a row with gaps compare unequal even if nothing else in it changed.
        row.gapBase = row.gapsBefore.isEmpty() ? QString() : baseText;
        rows.append(row);
    }

    const bool hadTranscript = m_hasTranscript;
    const QVariantList after = transcript ? gapList(placed.after) : QVariantList();
    setItems(rows);
    rebuildIndex();
    m_hasTranscript = transcript.has_value();
    // The footer gaps are compared as finished texts, so a new start time that alters their times
    // is announced too.
    if (hadTranscript != m_hasTranscript || after != m_gapsAfter) {
        m_gapsAfter = after;
        Q_EMIT contentChanged();
    }
    // Rows moved or went away: place the highlight again.
    const std::optional<qint64> position = m_position;
    m_position.reset();
    // The same position is searched in the new arrays: if two rows went in above playing row 4,
    // the search now gives 6.
    setPosition(position);
    // The range itself is unchanged here; the call finds the row of its lower end again and,
    // unlike setFocus(), asks for no scroll.
    announceFocus(m_focus);
}

void TranscriptListModel::rebuildIndex()
{
    m_starts.clear();
    m_ends.clear();
    m_starts.reserve(m_items.size());
    m_ends.reserve(m_items.size());
    m_ordered = true;
    for (const TranscriptRow &row : std::as_const(m_items)) {
        // Equal starts keep the order valid; a single decrease, such as 3000 followed by 1000,
        // switches setPosition() to the linear search.
        if (!m_starts.empty() && row.segment.startMs < m_starts.back())
            m_ordered = false;
        m_starts.push_back(row.segment.startMs);
        m_ends.push_back(row.segment.endMs);
    }
}

int TranscriptListModel::rowAt(const std::vector<qint64> &starts, const std::vector<qint64> &ends, qint64 positionMs)
{
    // The last segment that starts at or before the position; it holds the
    // position unless it ended before.
    const auto after = std::upper_bound(starts.begin(), starts.end(), positionMs);
    // Also taken when there are no rows, since begin and end are then the same.
    if (after == starts.begin())
        return -1;
    // With starts 0, 1000, 3000 and ends 900, 2500, 4000, position 1200 finds 3000 at index 2, so
    // row 1, and 1200 is below 2500. Position 2700 finds row 1 too, but lies past its end and
    // gives -1.
    const int row = int(std::distance(starts.begin(), after)) - 1;
    return positionMs < ends[size_t(row)] ? row : -1;
}

void TranscriptListModel::setPosition(std::optional<qint64> positionMs)
{
    // Cleared before the early return below, so a move within the same row reports no touched
    // rows.
    m_lastTouched = 0;
    m_position = positionMs;
    int row = -1;
    if (positionMs) {
        if (m_ordered) {
            row = rowAt(m_starts, m_ends, *positionMs);
        } else {
            // A transcript out of time order (never sent so far): the first match.
            for (size_t i = 0; i < m_starts.size(); ++i) {
                if (m_starts[i] <= *positionMs && *positionMs < m_ends[i]) {
                    row = int(i);
                    break;
                }
            }
        }
    }
    if (row == m_playingRow)
        return;
    const int before = m_playingRow;
    m_playingRow = row;
    for (int r : {before, row}) {
        // Either row may be -1, and the old one may lie past the end after setContent() shortened
        // the list.
        if (r >= 0 && r < rowCount()) {
            Q_EMIT dataChanged(index(r), index(r), {PlayingRole});
            ++m_lastTouched;
        }
    }
    Q_EMIT playingRowChanged();
}

bool TranscriptListModel::focused(qint64 idx) const
{
    return m_focus && m_focus->first <= idx && idx <= m_focus->second;
}

void TranscriptListModel::setFocus(std::optional<std::pair<qint64, qint64>> range)
{
    // Stored in ascending order, so 8 to 5 equals a held 5 to 8 and causes no second scroll.
    if (range && range->first > range->second)
        range = std::pair(range->second, range->first);
    if (range == m_focus)
        return;
    const std::optional<std::pair<qint64, qint64>> before = m_focus;
    m_focus = range;
    announceFocus(before);
    // announceFocus() has just set m_focusRow; it is -1 when no segment has the range's lower end
    // as its idx, and then nothing scrolls.
    if (m_focus && m_focusRow >= 0)
        Q_EMIT scrollRequested(m_focusRow);
}

void TranscriptListModel::announceFocus(const std::optional<std::pair<qint64, qint64>> &before)
{
    auto inside = [](const std::optional<std::pair<qint64, qint64>> &r, qint64 idx) {
        return r && r->first <= idx && idx <= r->second;
    };
    // Rows of the old and the new range are both announced: going from 3–5 to 5–6 covers 3, 4, 5
    // and 6.
    announceRows([&](const TranscriptRow &row) {
        return inside(before, row.segment.idx) || inside(m_focus, row.segment.idx);
    }, {FocusedRole});
    int row = -1;
    // The text must match what keyOf() makes of an idx.
    if (m_focus)
        row = rowOf(QString::number(m_focus->first));
    if (row != m_focusRow) {
        m_focusRow = row;
        Q_EMIT focusRowChanged();
    }
}

const Segment *TranscriptListModel::segment(qint64 idx) const
{
    const int row = rowOf(QString::number(idx));
    // Points into m_items, so the caller must not keep it past the next change of the rows.
    return row >= 0 ? &m_items[row].segment : nullptr;
}
