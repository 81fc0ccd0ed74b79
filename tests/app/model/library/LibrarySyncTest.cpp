#include "LibraryRig.h"

#include "model/library/LibrarySync.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// A time in slot 2 of the 2 s tick cycle.
constexpr qint64 slot2 = 1'700'000'001'000;

struct SyncRig : LibraryRig
{
    qint64 nowMs = slot2;
    QList<LocalRecording> local;
    std::optional<QString> active;
    QList<SyncOutcome::Kind> outcomes; // what the next syncs report; done when empty
    int syncs = 0;
    int watches = 0;
    QList<int> fetchedSizes;
    LibrarySync sync;

    SyncRig() : sync(api, &pool, hooks(), [this] { return nowMs; }) {}

    LibrarySync::Hooks hooks()
    {
        LibrarySync::Hooks h;
        h.localRecords = [this] { return local; };
        h.activeClientId = [this] { return active; };
        h.sync = [this]() -> QCoro::Task<SyncOutcome::Kind> {
            ++syncs;
            const SyncOutcome::Kind kind = outcomes.isEmpty() ? SyncOutcome::Kind::done : outcomes.takeFirst();
            if (kind == SyncOutcome::Kind::done)
                local.clear(); // everything went up
            co_return kind;
        };
        h.watchApps = [this] { ++watches; };
        h.listFetched = [this](QList<Recording> list) -> QCoro::Task<> {
            fetchedSizes.append(int(list.size()));
            co_return;
        };
        return h;
    }

    int listRequests() const { return http.count("GET", u"/v1/recordings"_qs); }

    // One tick at `offsetMs` past the start, waiting until what it started has ended.
    bool tickAt(qint64 offsetMs)
    {
        nowMs = slot2 + offsetMs;
        sync.tick();
        return QTest::qWaitFor([&] { return sync.running() == 0; }, 5000);
    }

    // Ticks every 500 ms over `seconds`, from `fromSec`.
    bool tickFor(int fromSec, int seconds)
    {
        for (qint64 t = qint64(fromSec) * 1000; t < qint64(fromSec + seconds) * 1000; t += 500)
            if (!tickAt(t))
                return false;
        return true;
    }

    bool run(QCoro::Task<> (LibrarySync::*what)())
    {
        bool done = false;
        [](LibrarySync *s, QCoro::Task<> (LibrarySync::*w)(), bool *d) -> QCoro::Task<> {
            co_await (s->*w)();
            *d = true;
        }(&sync, what, &done);
        return QTest::qWaitFor([&] { return done; }, 5000);
    }
};

} // namespace

// The notes list stays in step with a library of real shape: a few hundred notes
// over many days, in folders.
class LibrarySyncTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pollsWhileProcessingAndStopsWhenReady()
    {
        SyncRig rig;
        rig.library.seed(300, 90, QDateTime(QDate(2023, 11, 14), QTime(9, 0), QTimeZone::utc()),
                         {u"수업"_qs, u"Work"_qs, u"개인"_qs});
        FakeLibrary::Note fresh = FakeLibrary::makeNote(u"fresh"_qs, QDateTime(QDate(2023, 11, 14), QTime(21, 0), QTimeZone::utc()));
        fresh.progress = u"transcribing"_qs;
        fresh.transcriptReady = false;
        rig.library.add(fresh);
        QAbstractItemModelTester tester(rig.sync.notes(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        QVERIFY(rig.run(&LibrarySync::refreshList));
        QVERIFY(rig.run(&LibrarySync::loadSideData));
        QCOMPARE(rig.sync.notes()->count(), 301);
        QCOMPARE(rig.sync.folders()->count(), 3);
        QCOMPARE(rig.sync.templates()->count(), 2);
        QVERIFY(rig.sync.notes()->index(0).data(RecordingListModel::DayStartRole).toBool());

        // Processing: the list is polled every 2 s, and an unchanged answer touches no row.
        QSignalSpy changed(rig.sync.notes(), &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(rig.sync.notes(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(rig.sync.notes(), &QAbstractItemModel::modelReset);
        const int before = rig.listRequests();
        QVERIFY(rig.tickFor(0, 10));
        QCOMPARE(rig.listRequests() - before, 5);
        QCOMPARE(rig.watches, 5);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(reset.count(), 0);

        // Ready: the next poll changes that one row, and the polling stops.
        rig.library.setProgress(u"fresh"_qs, u"ready"_qs, true);
        QVERIFY(rig.tickFor(10, 2));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 0);
        const int afterReady = rig.listRequests();
        QVERIFY(rig.tickFor(12, 20));
        QCOMPARE(rig.listRequests(), afterReady);
        QCOMPARE(rig.syncs, 0);
    }

    // Past midnight the group headers are read again ("today" becomes "yesterday"),
    // and only theirs.
    void midnightRelabelsTheDays()
    {
        SyncRig rig;
        const QDateTime evening = QDateTime(QDate(2023, 11, 14), QTime(23, 59, 59, 500));
        rig.nowMs = evening.toMSecsSinceEpoch();
        rig.library.add(FakeLibrary::makeNote(u"b"_qs, evening.addDays(-1)));
        rig.library.add(FakeLibrary::makeNote(u"a2"_qs, evening.addSecs(-3600)));
        rig.library.add(FakeLibrary::makeNote(u"a1"_qs, evening.addSecs(-60)));
        QVERIFY(rig.run(&LibrarySync::refreshList));
        rig.sync.tick();
        auto label = [&](int row) { return rig.sync.notes()->index(row).data(RecordingListModel::DayLabelRole).toString(); };
        QVERIFY(label(0).startsWith(u"오늘"_qs));
        QSignalSpy changed(rig.sync.notes(), &QAbstractItemModel::dataChanged);
        rig.nowMs += 500; // the next tick is on the next day
        rig.sync.tick();
        QCOMPARE(changed.count(), 2); // the two group headers, not the row between
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 2);
        QVERIFY(label(0).startsWith(u"어제"_qs));
        QTRY_COMPARE(rig.sync.running(), 0);
    }

    // A note whose processing failed stops the polling, also while its upload
    // would still be timed.
    void failedNoteStopsThePolling()
    {
        SyncRig rig;
        FakeLibrary::Note broken = FakeLibrary::makeNote(u"broken"_qs, QDateTime::fromMSecsSinceEpoch(slot2 - 600'000, QTimeZone::utc()));
        broken.progress = u"failed"_qs;
        rig.library.add(broken);
        LocalRecording rec(u"c1"_qs, u"meeting"_qs, std::nullopt, u"both"_qs, u"2023-11-14T21:00:00Z"_qs);
        rec.uploaded = true;
        rec.serverId = u"broken"_qs;
        rec.endedAt = QDateTime::fromMSecsSinceEpoch(slot2 - 300'000, QTimeZone::utc()).toString(Qt::ISODate);
        rig.local = {rec};
        QVERIFY(rig.run(&LibrarySync::refreshList));
        const int before = rig.listRequests();
        QVERIFY(rig.tickFor(0, 20));
        QCOMPARE(rig.listRequests(), before);
    }

    void waitingUploadSyncsThenRefreshes()
    {
        SyncRig rig;
        rig.library.seed(20, 5, QDateTime(QDate(2023, 11, 14), QTime(9, 0), QTimeZone::utc()), {});
        rig.local = {LocalRecording(u"c1"_qs, u"meeting"_qs, std::nullopt, u"both"_qs, u"2023-11-14T21:00:00Z"_qs)};
        rig.outcomes = {SyncOutcome::Kind::failed, SyncOutcome::Kind::failed};
        QVERIFY(rig.tickFor(0, 60));
        // At once, then 14 s and 40 s later: the failing upload backs off.
        QCOMPARE(rig.syncs, 3);
        QCOMPARE(rig.fetchedSizes, (QList<int>{20, 20, 20}));
        QCOMPARE(rig.sync.policy().spacingMs(), SyncPolicy::baseSpacingMs);
    }

    // A list asked for one folder never shows under another.
    void folderChangeDropsTheOlderList()
    {
        SyncRig rig;
        rig.library.seed(30, 5, QDateTime(QDate(2023, 11, 14), QTime(9, 0), QTimeZone::utc()), {u"A"_qs, u"B"_qs});
        std::atomic<bool> held{false};
        rig.library.setGate([&](const FakeServer::Request &r) {
            if (r.query(u"folder"_qs) != u"A"_qs)
                return;
            held = true;
            rig.latch.wait();
        });
        rig.sync.setFolderFilter(u"A"_qs);
        QTRY_VERIFY(held.load());
        rig.sync.setFolderFilter(u"B"_qs);
        QTRY_VERIFY(rig.sync.notes()->count() > 0);
        rig.latch.open();
        QTRY_COMPARE(rig.sync.running(), 0);
        for (const Recording &r : rig.sync.notes()->items())
            QCOMPARE(r.folder, std::optional<QString>(u"B"_qs));
        QCOMPARE(rig.fetchedSizes.size(), 1);
    }
};

OSTREL_TEST(LibrarySyncTest)
#include "LibrarySyncTest.moc"
