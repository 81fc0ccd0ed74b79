/*
 * Feeds TranscriptListModel small hand-made transcripts and reads the outcome back through its
 * roles, signals and row getters. The free functions build the values that setContent() takes; the
 * slots then move the position or the focus, or load new content, and check which rows react. No
 * slot shares a model with another, so the interface language is the only state that could carry
 * over, and cleanup() sets it after each one.
 */
#include "support/app/NoteFixtures.h"

#include "model/note/TranscriptListModel.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QSignalSpy>
#include <QTest>

using namespace NoteFixtures;
using namespace Qt::StringLiterals;

namespace {

Transcript transcript(const QList<Segment> &segments, const QList<Speaker> &speakers = {})
{
    Transcript t;
    t.segments = segments;
    t.speakers = speakers;
    return t;
}

Speaker speaker(const QString &id, const QString &name)
{
    Speaker s;
    s.id = id;
    s.name = name;
    return s;
}

InputGap gap(qint64 startMs)
{
    InputGap g;
    g.source = u"mic"_s;
    g.reason = u"silent"_s;
    g.startMs = startMs;
    // Gaps last 5 s, so gap(15'000) ends at 20'000; rows() expects that length in the gap's label.
    g.endMs = startMs + 5'000;
    return g;
}

QVariant role(const TranscriptListModel &m, int row, int role)
{
    return m.data(m.index(row), role);
}

// The rows that hold `role`'s value true.
QList<int> rowsWith(const TranscriptListModel &m, int role)
{
    QList<int> rows;
    for (int r = 0; r < m.rowCount(); ++r) {
        // A role without a value gives an invalid QVariant, which toBool() reads as false.
        if (m.data(m.index(r), role).toBool())
            rows.append(r);
    }
    return rows;
}

} // namespace

// The transcript pane's rows: paragraph heads, speakers, gaps in place, and the
// play and focus highlights updated by the rows they touch.
class TranscriptListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The labels compared in rows() are Korean.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void rows()
    {
        // Segments start 10 s apart, at 0, 10, 20 and 30 s; the gap and clock checks below count
        // on these starts.
        QList<Segment> segs = segments(4, 10'000);
        segs[0].speakerId = u"a"_s;
        segs[1].speakerId = u"a"_s;
        segs[2].speakerId = u"b"_s;
        // No speaker in the list has this id, so row 3 must show neither a name nor a speaker
        // button.
        segs[3].speakerId = u"ghost"_s;
        // Row 3 alone gets this original text, and it alone is expected to carry the correction
        // label.
        segs[3].original = u"teh"_s;
        TranscriptListModel m;
        // Fixed, so that the times of day below don't depend on the zone of the machine running
        // the test.
        m.setTimeZone(QTimeZone("Asia/Seoul"));
        // Gaps at 0 (as the first segment starts: shown above the next one), at
        // 15 s and after the last start.
        m.setContent(transcript(segs, {speaker(u"a"_s, u"Minji"_s), speaker(u"b"_s, u"Joon"_s),
                                       speaker(u"a"_s, u"Other"_s)}),
                     {gap(0), gap(15'000), gap(35'000)}, u"2026-03-05T23:59:50+09:00"_s);
        QCOMPARE(m.rowCount(), 4);
        QVERIFY(m.hasTranscript());
        QCOMPARE(role(m, 0, TranscriptListModel::FirstRole).toBool(), true);
        QCOMPARE(role(m, 1, TranscriptListModel::FirstRole).toBool(), false);
        // Two speakers share the id a; the first in the list, Minji, has to win over Other.
        QCOMPARE(role(m, 0, TranscriptListModel::SpeakerNameRole).toString(), u"Minji"_s);
        QCOMPARE(role(m, 3, TranscriptListModel::SpeakerNameRole).toString(), QString());
        QCOMPARE(role(m, 2, TranscriptListModel::ShowSpeakerRole).toBool(), true);
        QCOMPARE(role(m, 3, TranscriptListModel::ShowSpeakerRole).toBool(), false);
        // A gap belongs to the first row that starts after it: 0 goes to row 1 (10 s), 15 s to row
        // 2 (20 s), and 35 s has no later row, so it lands in gapsAfter().
        QCOMPARE(role(m, 1, TranscriptListModel::GapsBeforeRole).toList().size(), 1);
        QCOMPARE(role(m, 2, TranscriptListModel::GapsBeforeRole).toList().size(), 1);
        QCOMPARE(role(m, 0, TranscriptListModel::GapsBeforeRole).toList().size(), 0);
        QCOMPARE(m.gapsAfter().size(), 1);
        // The recording starts at 23:59:50, so a gap from 15 s to 20 s runs from 00:00:05 to
        // 00:00:10 on the clock, past midnight.
        QCOMPARE(role(m, 2, TranscriptListModel::GapsBeforeRole).toList().first().toMap().value(u"time"_s).toString(),
                 u"00:00:05 ~ 00:00:10 · 5초"_s);
        QCOMPARE(role(m, 3, TranscriptListModel::CorrectionRole).toString(), u"자동으로 바로잡음"_s);
        QCOMPARE(role(m, 2, TranscriptListModel::CorrectionRole).toString(), QString());
        QCOMPARE(role(m, 2, TranscriptListModel::EditKeyRole).toString(), u"seg:2"_s);
        // A new speaker opens a paragraph; its head shows the time of day.
        QVERIFY(role(m, 2, TranscriptListModel::ParagraphStartRole).toBool());
        // 23:59:50 plus this row's start of 20 s.
        QCOMPARE(role(m, 2, TranscriptListModel::HeadTimeRole).toString(), u"00:00:10"_s);
    }

    // With a single speaker in the list ShowSpeakerRole is false although the name resolves; in
    // rows(), with several, a known speaker gets true.
    void onlySpeakerHasNoButton()
    {
        QList<Segment> segs = segments(2);
        segs[0].speakerId = u"a"_s;
        TranscriptListModel m;
        m.setContent(transcript(segs, {speaker(u"a"_s, u"Minji"_s)}), {}, std::nullopt);
        QCOMPARE(role(m, 0, TranscriptListModel::SpeakerNameRole).toString(), u"Minji"_s);
        QCOMPARE(role(m, 0, TranscriptListModel::ShowSpeakerRole).toBool(), false);
        // Without a recording start there is no time of day to show, so the head falls back to the
        // offset into the recording.
        QCOMPARE(role(m, 0, TranscriptListModel::HeadTimeRole).toString(), u"00:00"_s);
    }

    // A transcript that is absent and one that is loaded but empty are different states: the same
    // gap is hidden in the first and listed at the end in the second.
    void notLoadedShowsNoGaps()
    {
        TranscriptListModel m;
        m.setContent(std::nullopt, {gap(0)}, std::nullopt);
        QVERIFY(!m.hasTranscript());
        QVERIFY(m.gapsAfter().isEmpty());
        m.setContent(transcript({}), {gap(0)}, std::nullopt);
        QCOMPARE(m.gapsAfter().size(), 1); // no segments: every gap at the end
    }

    void rowAt_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<int>("row");
        QTest::newRow("before the first") << qint64(-1) << -1;
        QTest::newRow("start included") << qint64(0) << 0;
        QTest::newRow("end excluded, next starts there") << qint64(1'000) << 1;
        QTest::newRow("in a hole between segments") << qint64(2'500) << -1;
        QTest::newRow("last") << qint64(3'999) << 3;
        QTest::newRow("past the end") << qint64(4'000) << -1;
    }

    void rowAt()
    {
        QFETCH(qint64, position);
        QFETCH(int, row);
        // Segments 0-1 s, 1-2 s, 2-2.4 s (then a hole), 3-4 s.
        const std::vector<qint64> starts{0, 1'000, 2'000, 3'000};
        const std::vector<qint64> ends{1'000, 2'000, 2'400, 4'000};
        // The start alone doesn't decide: at 2'500 the latest start is row 2's 2'000, but that row
        // ends at 2'400, so the answer is -1 and not the nearest row.
        QCOMPARE(TranscriptListModel::rowAt(starts, ends, position), row);
    }

    // A position update announces only the row that stops and the row that
    // starts playing, and nothing when the row stays.
    void positionTouchesTwoRows()
    {
        TranscriptListModel m;
        // One-second segments, so the row is the position divided by 1'000: 5'500 is in row 5 and
        // 9'000'100 in row 9'000.
        m.setContent(transcript(segments(10'000)), {}, std::nullopt);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        m.setPosition(5'500);
        QCOMPARE(m.playingRow(), 5);
        // Nothing played before, so there is no row to switch off and one signal is enough.
        QCOMPARE(changed.size(), 1);
        m.setPosition(5'750);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(m.lastTouchedRows(), 0);
        m.setPosition(9'000'100);
        QCOMPARE(m.playingRow(), 9'000);
        // The one signal from before plus two for this move: row 5 stops and row 9'000 starts.
        // lastTouchedRows() counts the latest update alone.
        QCOMPARE(changed.size(), 3);
        QCOMPARE(m.lastTouchedRows(), 2);
        // Skips the first signal, checked above. In the other two the first and last index must
        // match, so each covers a single row, and PlayingRole is the one role announced.
        for (int i = 1; i < 3; ++i) {
            const QModelIndex from = changed.at(i).at(0).toModelIndex();
            QCOMPARE(from, changed.at(i).at(1).toModelIndex());
            QCOMPARE(changed.at(i).at(2).value<QList<int>>(), QList<int>{TranscriptListModel::PlayingRole});
        }
        QVERIFY(role(m, 9'000, TranscriptListModel::PlayingRole).toBool());
        QVERIFY(!role(m, 5, TranscriptListModel::PlayingRole).toBool());
        m.setPosition(std::nullopt); // paused: nothing plays
        QCOMPARE(m.playingRow(), -1);
        QCOMPARE(m.lastTouchedRows(), 1);
    }

    // The focus highlights its closed range (either order) and asks to scroll
    // once per new focus.
    void focus()
    {
        TranscriptListModel m;
        m.setContent(transcript(segments(10)), {}, std::nullopt);
        QSignalSpy scroll(&m, &TranscriptListModel::scrollRequested);
        m.setFocus(std::pair<qint64, qint64>(5, 3));
        QCOMPARE(rowsWith(m, TranscriptListModel::FocusedRole), (QList<int>{3, 4, 5}));
        QCOMPARE(scroll.size(), 1);
        // The scroll goes to the lower end of the range, even though the pair was given as 5, 3.
        QCOMPARE(scroll.at(0).at(0).toInt(), 3);
        m.setFocus(std::pair<qint64, qint64>(3, 5));
        // The same range in the other order is not a new focus, so the view isn't scrolled again.
        QCOMPARE(scroll.size(), 1);
        m.setFocus(std::pair<qint64, qint64>(3, 3));
        // This range starts at the same row 3 but ends elsewhere, which makes it a new focus.
        QCOMPARE(scroll.size(), 2);
        QCOMPARE(rowsWith(m, TranscriptListModel::FocusedRole), (QList<int>{3}));
        m.setFocus(std::nullopt);
        QVERIFY(rowsWith(m, TranscriptListModel::FocusedRole).isEmpty());
        QCOMPARE(m.focusRow(), -1);
    }

    // A reload that inserts a row keeps the highlight on the segment under the
    // position, not on the row number.
    void reloadMovesHighlight()
    {
        TranscriptListModel m;
        QList<Segment> segs = segments(5);
        m.setContent(transcript(segs), {}, std::nullopt);
        m.setPosition(3'500);
        QCOMPARE(m.playingRow(), 3);
        segs.removeAt(1);
        m.setContent(transcript(segs), {}, std::nullopt);
        // Without segment 1, the segment that holds 3'500 ms moves from row 3 to row 2. No
        // setPosition() follows the reload, so setContent() itself has to find the playing row
        // again.
        QCOMPARE(m.playingRow(), 2);
        QVERIFY(role(m, 2, TranscriptListModel::PlayingRole).toBool());
    }
};

OSTREL_TEST(TranscriptListModelTest)
#include "TranscriptListModelTest.moc"
