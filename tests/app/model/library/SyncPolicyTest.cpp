/*
 * Checks when the library asks the server for its list, uploads waiting recordings or looks at
 * running apps. The policy never reads a clock: each test hands it the time, the server's list and
 * the local recordings, and compares the action that tick() returns. The caller reports uploads
 * back through syncStarted() and syncFinished(), and these reports set how long the next upload
 * has to wait. The backoff test plays the caller's part over half an hour of simulated ticks.
 */
#include "model/library/SyncPolicy.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <QTimeZone>

// Makes the action known to Qt's meta type system, through which test data columns and QFETCH pass
// their values.
Q_DECLARE_METATYPE(SyncPolicy::Action)

namespace {

// A time in slot 2 of the 2 s cycle (3,400,000,002 half-seconds since 1970).
constexpr qint64 slot2 = 1'700'000'001'000;

// "r1:transcribing r2:ready": server list entries by id and progress.
QList<Recording> listOf(const QString &spec)
{
    // A word without a colon gives an entry with an empty progress.
    QList<Recording> out;
    for (const QString &word : spec.split(u' ', Qt::SkipEmptyParts)) {
        Recording r;
        r.id = word.section(u':', 0, 0);
        r.progress = word.section(u':', 1, 1);
        out.append(r);
    }
    return out;
}

// "w:c1" waits for upload; "u:c2:r2:30" was uploaded as r2 and ended 30 minutes
// ago without a document time; "t:c3:r3:30" the same with its document time.
QList<LocalRecording> localOf(const QString &spec, qint64 nowMs)
{
    // A "w" word needs only its id, but "u" and "t" words must have all four parts, since the
    // server id and the minutes are read by position.
    QList<LocalRecording> out;
    for (const QString &word : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList parts = word.split(u':');
        LocalRecording rec(parts[1], u"meeting"_qs, std::nullopt, u"both"_qs, u"2023-11-14T20:00:00Z"_qs);
        if (parts[0] != u"w"_qs) {
            rec.uploaded = true;
            rec.serverId = parts[2];
            // The end is counted back from the given time: 30 minutes are 1,800,000 ms before
            // nowMs. The tests can so set a recording's age without the real clock.
            rec.endedAt = QDateTime::fromMSecsSinceEpoch(nowMs - parts[3].toLongLong() * 60'000, QTimeZone::utc())
                              .toString(Qt::ISODateWithMs);
            if (parts[0] == u"t"_qs)
                rec.timings.documentReadyMs = 90'000;
        }
        out.append(rec);
    }
    return out;
}

} // namespace

// All times are made up from slot2, so the results do not depend on when or how fast the tests
// run.
class SyncPolicyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slots_data()
    {
        // A slot lasts 500 ms and four of them make the cycle. An offset of 1000 gives half-second
        // 3,400,000,004, which divides by four without a remainder, hence slot 0.
        QTest::addColumn<qint64>("offsetMs");
        QTest::addColumn<int>("slot");
        QTest::newRow("slot 2") << qint64(0) << 2;
        QTest::newRow("last ms of slot 2") << qint64(499) << 2;
        QTest::newRow("slot 3") << qint64(500) << 3;
        QTest::newRow("slot 0") << qint64(1000) << 0;
        QTest::newRow("slot 1") << qint64(1500) << 1;
        QTest::newRow("slot 2 again") << qint64(2000) << 2;
    }

    void slots()
    {
        QFETCH(qint64, offsetMs);
        QFETCH(int, slot);
        QCOMPARE(SyncPolicy::slotOf(slot2 + offsetMs), slot);
    }

    void tick_data()
    {
        // Slot 0 is for watching apps and slot 2 for server work. Within slot 2 an upload that is
        // due comes before a list refresh, and the refresh is considered when no upload is due.
        QTest::addColumn<qint64>("offsetMs");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("local");
        QTest::addColumn<qint64>("lastSyncAgoMs"); // -1: never
        QTest::addColumn<QString>("active");
        QTest::addColumn<SyncPolicy::Action>("action");
        using A = SyncPolicy::Action;
        // A processing note and a waiting upload are both present, yet neither matters in this
        // slot.
        QTest::newRow("slot 0 watches") << qint64(1000) << u"r1:transcribing"_qs << u"w:c1"_qs << qint64(-1)
                                        << QString() << A::watchApps;
        QTest::newRow("odd slots do nothing") << qint64(500) << u"r1:transcribing"_qs << u"w:c1"_qs
                                              << qint64(-1) << QString() << A::none;
        QTest::newRow("empty list, nothing waiting") << qint64(0) << QString() << QString() << qint64(-1)
                                                     << QString() << A::none;
        QTest::newRow("all settled") << qint64(0) << u"r1:ready r2:failed"_qs << QString() << qint64(-1)
                                     << QString() << A::none;
        QTest::newRow("one processing polls") << qint64(0) << u"r1:ready r2:organizing"_qs << QString()
                                              << qint64(-1) << QString() << A::refreshList;
        // Only ready and failed count as settled, so a progress value the policy does not know
        // keeps the list being refreshed.
        QTest::newRow("unknown progress polls") << qint64(0) << u"r1:queued"_qs << QString() << qint64(-1)
                                                << QString() << A::refreshList;
        QTest::newRow("first waiting upload syncs at once") << qint64(0) << QString() << u"w:c1"_qs << qint64(-1)
                                                            << QString() << A::syncThenRefresh;
        QTest::newRow("synced 7 s ago") << qint64(0) << QString() << u"w:c1"_qs << qint64(7000) << QString()
                                        << A::syncThenRefresh;
        QTest::newRow("synced 5 s ago, settled") << qint64(0) << u"r1:ready"_qs << u"w:c1"_qs << qint64(5000)
                                                 << QString() << A::none;
        // The upload is not due after 5 s, but that must not hold back the refresh for the note in
        // processing.
        QTest::newRow("synced 5 s ago, processing") << qint64(0) << u"r1:waiting"_qs << u"w:c1"_qs
                                                    << qint64(5000) << QString() << A::refreshList;
        // The comparison is strict: 7000 ms allows the next sync, 6000 ms does not.
        QTest::newRow("exactly 6 s is not more than 6 s") << qint64(0) << QString() << u"w:c1"_qs << qint64(6000)
                                                          << QString() << A::none;
        // The recording in progress is left out of the waiting ones. The next row shows that it
        // does not block another recording that waits beside it.
        QTest::newRow("the recording being captured never syncs") << qint64(0) << QString() << u"w:c1"_qs
                                                                  << qint64(-1) << u"c1"_qs << A::none;
        QTest::newRow("another waiting beside the captured one")
            << qint64(0) << QString() << u"w:c1 w:c2"_qs << qint64(-1) << u"c1"_qs << A::syncThenRefresh;
        // The note is ready on the server, but the local record still has no document time, so one
        // more refresh is wanted to fill it in.
        QTest::newRow("recent upload being timed") << qint64(0) << u"r2:ready"_qs << u"u:c2:r2:30"_qs
                                                   << qint64(-1) << QString() << A::refreshList;
        QTest::newRow("timed already") << qint64(0) << u"r2:ready"_qs << u"t:c2:r2:30"_qs << qint64(-1)
                                       << QString() << A::none;
        // 360 minutes are exactly six hours, and at that age a missing document time is no longer
        // waited for.
        QTest::newRow("ended six hours ago") << qint64(0) << u"r2:ready"_qs << u"u:c2:r2:360"_qs << qint64(-1)
                                             << QString() << A::none;
        // A failed note never gets a document time: it must not keep the poll going.
        QTest::newRow("failed upload is not timed") << qint64(0) << u"r2:failed"_qs << u"u:c2:r2:30"_qs
                                                    << qint64(-1) << QString() << A::none;
        // Refreshing a list that does not contain r2 could not bring its document time, so the
        // record does not cause a poll.
        QTest::newRow("not in this folder's list") << qint64(0) << u"r9:ready"_qs << u"u:c2:r2:30"_qs
                                                   << qint64(-1) << QString() << A::none;
    }

    void tick()
    {
        QFETCH(qint64, offsetMs);
        QFETCH(QString, list);
        QFETCH(QString, local);
        QFETCH(qint64, lastSyncAgoMs);
        QFETCH(QString, active);
        QFETCH(SyncPolicy::Action, action);
        const qint64 now = slot2 + offsetMs;
        SyncPolicy policy;
        const QList<LocalRecording> records = localOf(local, now);
        // The same records are passed as to tick() below, so none of them is new since that sync;
        // a new one would be due at once, as backoff() shows. For -1 no sync is reported at all.
        if (lastSyncAgoMs >= 0)
            policy.syncStarted(now - lastSyncAgoMs, records);
        const std::optional<QString> activeId = active.isEmpty() ? std::nullopt : std::optional(active);
        QCOMPARE(policy.tick(now, listOf(list), records, activeId), action);
    }

    // Ticks every 500 ms for half an hour with one upload that keeps failing (or
    // succeeding after a while); the seconds at which a sync starts.
    void backoff_data()
    {
        // Spacing starts at 6 s and doubles with each failure up to 300 s. A sync needs more than
        // the spacing and a tick in slot 2, which comes every 2 s: after the failure at 0 the
        // spacing is 12 s, so the next sync is at 14, then 14 + 24 gives 40. From 382 on the steps
        // are 302 s.
        QTest::addColumn<int>("failures");  // syncs that fail before one succeeds; -1: all fail
        QTest::addColumn<int>("newAtSec");  // a second recording starts waiting then; -1: never
        QTest::addColumn<QList<int>>("syncSeconds");
        QTest::newRow("keeps failing") << -1 << -1 << QList<int>{0, 14, 40, 90, 188, 382, 684, 986, 1288, 1590};
        QTest::newRow("works at the third try") << 2 << -1 << QList<int>{0, 14, 40};
        // The second recording is synced at 200, though the last try was at 188 and the spacing
        // had grown to 192 s. The failure at 200 then doubles the base again, so the next try is
        // at 214.
        QTest::newRow("a new recording resets the spacing")
            << -1 << 200 << QList<int>{0, 14, 40, 90, 188, 200, 214, 240, 290, 388, 582, 884, 1186, 1488, 1790};
    }

    void backoff()
    {
        QFETCH(int, failures);
        QFETCH(int, newAtSec);
        QFETCH(QList<int>, syncSeconds);
        SyncPolicy policy;
        QList<LocalRecording> local = localOf(u"w:c1"_qs, slot2);
        QList<int> seen;
        int syncs = 0;
        for (qint64 t = 0; t <= 1'800'000; t += 500) {
            // Added before the tick of the same moment, so that this tick already sees it.
            if (newAtSec >= 0 && t == qint64(newAtSec) * 1000)
                local.append(localOf(u"w:c2"_qs, slot2));
            // The server list is empty, so a refresh cannot come up here; the other ticks watch
            // apps or do nothing.
            if (policy.tick(slot2 + t, {}, local, std::nullopt) != SyncPolicy::Action::syncThenRefresh)
                continue;
            seen.append(int(t / 1000));
            policy.syncStarted(slot2 + t, local);
            // syncs still holds the number of earlier tries. With failures at 2, the tries at 0
            // and 14 fail and the one at 40 succeeds.
            const bool ok = failures >= 0 && syncs >= failures;
            ++syncs;
            // Reported after syncStarted(), in the order of a real sync; the outcome decides
            // whether the spacing grows or returns to its base.
            policy.syncFinished(ok ? SyncOutcome::Kind::done : SyncOutcome::Kind::failed);
            if (ok)
                local.clear(); // everything went up
        }
        QCOMPARE(seen, syncSeconds);
    }

    void backoffCapsAndResets()
    {
        // Six failures are enough to get from 6 s to the cap, since 192 s doubled would exceed 300
        // s. Ten make sure that the value stays there. A missing consent lengthens the spacing
        // just as a failure does.
        SyncPolicy policy;
        for (int i = 0; i < 10; ++i)
            policy.syncFinished(SyncOutcome::Kind::needsConsent);
        QCOMPARE(policy.spacingMs(), SyncPolicy::maxSpacingMs);
        policy.resetBackoff();
        QCOMPARE(policy.spacingMs(), SyncPolicy::baseSpacingMs);
        // The failure raises the spacing first, so that the success after it has something to
        // reset.
        policy.syncFinished(SyncOutcome::Kind::failed);
        policy.syncFinished(SyncOutcome::Kind::done);
        QCOMPARE(policy.spacingMs(), SyncPolicy::baseSpacingMs);
    }
};

// The generated moc code is included below because the Q_OBJECT class exists only in this source
// file.
OSTREL_TEST(SyncPolicyTest)
#include "SyncPolicyTest.moc"
