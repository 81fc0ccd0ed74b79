/*
 * Checks the ListRules functions as plain calls: records go in, an answer comes out, with no
 * server, model or event loop. They decide whether a fetched list calls for reloading the open
 * note, how a listed record is combined with the shown one, and which processing times a local
 * recording gets. The current time is passed in as a constant, so the limits can be tested to the
 * millisecond.
 */
#include "model/library/ListRules.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QTimeZone>

namespace {

// The title has a default, so two records made with the same other arguments are equal, and a case
// differs just in what it names. The memo and speakers stay unset, which merged() relies on.
Recording rec(const QString &id, const QString &progress, std::optional<bool> transcriptReady,
              const QString &title = u"t"_qs)
{
    Recording r;
    r.id = id;
    r.progress = progress;
    r.transcriptReady = transcriptReady;
    r.title = title;
    return r;
}

constexpr qint64 now = 1'700'000'000'000;

} // namespace

class ListRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reloadsOpenNote_data()
    {
        QTest::addColumn<Recording>("listed");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("reloads");
        // Has to match the open record built in reloadsOpenNote(), or "nothing moved" would
        // compare two different states.
        const Recording open = rec(u"a"_qs, u"organizing"_qs, true);
        QTest::newRow("nothing moved") << open << u"a"_qs << true << false;
        QTest::newRow("only the title changed") << rec(u"a"_qs, u"organizing"_qs, true, u"new"_qs) << u"a"_qs
                                                << true << false;
        QTest::newRow("organizing to ready") << rec(u"a"_qs, u"ready"_qs, true) << u"a"_qs << true << true;
        // An absent flag is not taken as true: going from true to no value counts as a move and
        // reloads.
        QTest::newRow("transcript flag absent") << rec(u"a"_qs, u"organizing"_qs, std::nullopt) << u"a"_qs << true
                                                << true;
        QTest::newRow("transcript flag false") << rec(u"a"_qs, u"organizing"_qs, false) << u"a"_qs << true << true;
        // The listed note has moved on, but its id is b and the selection is a, so it says nothing
        // about the open note.
        QTest::newRow("open note not in the list") << rec(u"b"_qs, u"ready"_qs, true) << u"a"_qs << true << false;
        QTest::newRow("first load not done") << rec(u"a"_qs, u"ready"_qs, true) << u"a"_qs << false << false;
        QTest::newRow("nothing open") << rec(u"a"_qs, u"ready"_qs, true) << QString() << true << false;
    }

    void reloadsOpenNote()
    {
        QFETCH(Recording, listed);
        QFETCH(QString, selection);
        QFETCH(bool, shown);
        QFETCH(bool, reloads);
        const std::optional<Recording> open =
            shown ? std::optional(rec(u"a"_qs, u"organizing"_qs, true)) : std::nullopt;
        // The table writes "nothing open" as an empty string, and the rule takes it as no value.
        const std::optional<QString> selected = selection.isEmpty() ? std::nullopt : std::optional(selection);
        // Another note, ready, comes first in the list, so the rule has to find the open one by id
        // and not by position.
        QCOMPARE(ListRules::reloadsOpenNote({rec(u"z"_qs, u"ready"_qs, true), listed}, selected, open), reloads);
    }

    void merged()
    {
        Recording shown = rec(u"a"_qs, u"ready"_qs, true);
        shown.memo = u"memo"_qs;
        shown.speakers = QList<Speaker>{{u"s1"_qs, u"Kim"_qs, std::nullopt}};
        Recording answer = rec(u"a"_qs, u"ready"_qs, true, u"renamed"_qs);
        // The answer carries no memo or speakers, so those come from the shown record, while the
        // title is the answer's newer one.
        const Recording filled = ListRules::merged(answer, shown);
        QCOMPARE(filled.memo, shown.memo);
        QCOMPARE(filled.speakers, shown.speakers);
        QCOMPARE(filled.title, answer.title);

        answer.speakers = QList<Speaker>(); // an empty list is the server's word
        answer.memo = QString();
        const Recording kept = ListRules::merged(answer, shown);
        QCOMPARE(kept.speakers, std::optional<QList<Speaker>>(QList<Speaker>()));
        QCOMPARE(kept.memo, std::optional<QString>(QString()));
        // With nothing shown there is nothing to fill in, and the answer comes back as it is.
        QCOMPARE(ListRules::merged(answer, std::nullopt), answer);
    }

    void timings_data()
    {
        QTest::addColumn<qint64>("endedAgoMs");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<std::optional<bool>>("transcriptReady");
        QTest::addColumn<bool>("transcriptTimed");
        QTest::addColumn<QString>("expected"); // "transcript,document" ms or "-"; "none": no update
        QTest::newRow("transcript ready") << qint64(60'000) << u"organizing"_qs << std::optional(true) << false
                                          << u"60000,-"_qs;
        QTest::newRow("both at once") << qint64(60'000) << u"ready"_qs << std::optional(true) << false
                                      << u"60000,60000"_qs;
        // The 1000 ms measured earlier stays, though the transcript is still reported ready at 90
        // s; just the document time is added.
        QTest::newRow("transcript time is kept") << qint64(90'000) << u"ready"_qs << std::optional(true) << true
                                                 << u"1000,90000"_qs;
        QTest::newRow("still transcribing") << qint64(60'000) << u"transcribing"_qs << std::optional(false) << false
                                            << u"none"_qs;
        // The transcript already has its time and a failed note gets none for the document, so
        // nothing is left to update.
        QTest::newRow("failed gets no document time") << qint64(60'000) << u"failed"_qs << std::optional(true)
                                                      << true << u"none"_qs;
        // Six hours are 6 * 3,600,000 = 21,600,000 ms. One less is still timed; the next row, at
        // exactly six hours, is not.
        QTest::newRow("last millisecond of six hours") << qint64(21'599'999) << u"ready"_qs
                                                       << std::optional(true) << true << u"1000,21599999"_qs;
        QTest::newRow("six hours") << qint64(21'600'000) << u"ready"_qs << std::optional(true) << false
                                   << u"none"_qs;
    }

    void timings()
    {
        QFETCH(qint64, endedAgoMs);
        QFETCH(QString, progress);
        QFETCH(std::optional<bool>, transcriptReady);
        QFETCH(bool, transcriptTimed);
        QFETCH(QString, expected);
        LocalRecording local(u"c1"_qs, u"meeting"_qs, std::nullopt, u"both"_qs, u"2023-11-14T20:00:00Z"_qs);
        local.uploaded = true;
        local.serverId = u"r1"_qs;
        // The milliseconds have to be written out. The end for 21,599,999 ms ago falls 1 ms after
        // a full second; cut to seconds, it would be exactly six hours ago and get no update.
        local.endedAt = QDateTime::fromMSecsSinceEpoch(now - endedAgoMs, QTimeZone::utc()).toString(Qt::ISODateWithMs);
        if (transcriptTimed)
            local.timings.transcriptReadyMs = 1000;
        // Not uploaded and without a server id, so no listed note belongs to it. It stands first
        // to show that the update goes to c1 by its server id and not by position.
        LocalRecording waiting(u"c2"_qs, u"meeting"_qs, std::nullopt, u"both"_qs, u"2023-11-14T20:00:00Z"_qs);
        const QList<ListRules::TimingUpdate> updates =
            ListRules::timingUpdates({waiting, local}, {rec(u"r1"_qs, progress, transcriptReady)}, now);
        if (expected == u"none"_qs) {
            QVERIFY(updates.isEmpty());
            // Leaves here because the checks below read the first update, and there is none.
            return;
        }
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates.first().clientId, u"c1"_qs);
        const Timings &t = updates.first().timings;
        auto text = [](std::optional<qint64> v) { return v ? QString::number(*v) : u"-"_qs; };
        QCOMPARE(text(t.transcriptReadyMs) + u',' + text(t.documentReadyMs), expected);
    }
};

OSTREL_TEST(ListRulesTest)
#include "ListRulesTest.moc"
