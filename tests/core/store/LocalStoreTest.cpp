/*
 * Tests LocalStore, which caches recordings in memory and keeps them on disk as folders with a
 * meta.json and numbered .aac files. The usual path is to prepare folders under a temporary root,
 * open a store on it, call it, and open a second store on the same root to see what really reached
 * the disk. Options can replace the sync, the file removal and the step after loading, so that
 * tests can force a failure or hold a thread at a chosen point. init() empties the temporary
 * folder before each test function and data row.
 */
#include "store/JsonCache.h"
#include "store/LocalStore.h"
#include "support/TestRegistry.h"
#include "support/store/AdtsFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include <unistd.h>
#include <vector>

namespace {

// As text the ids sort idA, idB, idC, since they begin with 0, 7 and c;
// sameClientIdTwiceLaterFolderWins needs idA's folder before idC's. idA also holds letters, so
// toUpper() gives a different id, which is invalid.
const QString idA = u"0b6f2a4e-54f1-4c47-9d0c-3c1f4a9e2b7d"_qs;
const QString idB = u"7d3c2b1a-0000-4fff-8aaa-123456789abc"_qs;
const QString idC = u"c0ffee00-1111-4222-8333-444455556666"_qs;

LocalRecording rec(const QString &id, const QString &startedAt = u"2024-03-05T07:08:09.123Z"_qs)
{
    return LocalRecording(id, u"lecture"_qs, std::nullopt, u"mic"_qs, startedAt);
}

// Every file and folder under `dir` with its content, to prove that nothing changed.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    // Hidden and System bring in dot files and broken links too, so a leftover temporary file
    // would show. Links to folders are not followed.
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, it.fileInfo().isFile() ? AdtsFixture::read(path) : QByteArray("<dir>"));
    }
    return files;
}

// Writes the file without going through a store. A failed QVERIFY here leaves only this helper:
// the test is marked as failed, but its caller runs on.
void writeMeta(const QString &folder, const QByteArray &bytes)
{
    QDir().mkpath(folder);
    QVERIFY(AdtsFixture::write(folder + u"/meta.json"_qs, bytes));
}

} // namespace

class LocalStoreTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    // Two levels below m_tmp, so that "../outside" seen from the root still lies in the temporary
    // folder, where tests can look for it and init() clears it.
    QString m_root;

private Q_SLOTS:
    // Afterwards neither the root nor its parent exists. The constructor has to make both, and a
    // test that needs files before opening a store must create the folders itself.
    void init()
    {
        QVERIFY(m_tmp.isValid());
        m_root = m_tmp.path() + u"/store/root"_qs;
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
    }

    void constructionMakesRootAndStartsEmpty()
    {
        LocalStore store(m_root);
        QVERIFY(QFileInfo(m_root).isDir());
        QVERIFY(store.all().isEmpty());
    }

    void rootThatIsAFileGivesAnEmptyStore()
    {
        QDir().mkpath(m_tmp.path() + u"/store"_qs);
        QVERIFY(AdtsFixture::write(m_root, "not a folder"));
        LocalStore store(m_root);
        QVERIFY(store.all().isEmpty());
        QVERIFY(store.create(rec(idA)) == rec(idA)); // cached; its write fails silently
        QVERIFY(store.update(idA, [](LocalRecording &r) { r.uploaded = true; })->uploaded);
        QCOMPARE(AdtsFixture::read(m_root), QByteArray("not a folder"));
    }

    void paths()
    {
        LocalStore store(m_root);
        QCOMPARE(store.dir(idA), m_root + u'/' + idA);
        // The number is padded with zeros to five digits: 7 gives 00007.aac. A longer one is
        // neither cut nor refused, so 123456 keeps its six digits.
        QCOMPARE(store.chunkFile(idA, 7), m_root + u'/' + idA + u"/00007.aac"_qs);
        QCOMPARE(store.chunkFile(idA, 123456), m_root + u'/' + idA + u"/123456.aac"_qs);
        QVERIFY(store.dir(u"../x"_qs).isEmpty());
        QVERIFY(store.chunkFile(u""_qs, 0).isEmpty());
        // Slashes in the key become underscores and dots stay, so the result is a single file
        // name: "../../x" turns into .._.._x.json inside names.
        QCOMPARE(JsonCache::path(m_root, JsonCache::Kind::topics, u"a/b"_qs), m_root + u"/topics/a_b.json"_qs);
        QCOMPARE(JsonCache::path(m_root, JsonCache::Kind::names, u"../../x"_qs), m_root + u"/names/.._.._x.json"_qs);
    }

    // In these rows two shapes pass: a lowercase UUID without braces, and note- followed by at
    // least one more character and no slash. The name of a cache folder must fail, or that folder
    // could be taken for a recording.
    void clientIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::newRow("lowercase uuid") << idA << true;
        QTest::newRow("comparison stub") << u"note-rec_42.v2"_qs << true;
        QTest::newRow("uppercase uuid") << idA.toUpper() << false;
        QTest::newRow("uuid with braces") << u'{' + idA + u'}' << false;
        // A regular expression ending in $ also matches before a final newline, so this row fails
        // unless the check covers the whole string.
        QTest::newRow("uuid and newline") << idA + u'\n' << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("dot") << u"."_qs << false;
        QTest::newRow("dot dot") << u".."_qs << false;
        QTest::newRow("note- alone") << u"note-"_qs << false;
        QTest::newRow("stub with slash") << u"note-a/../../b"_qs << false;
        QTest::newRow("names cache folder") << u"names"_qs << false;
    }

    void clientIds()
    {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        QCOMPARE(LocalStore::isValidClientId(id), valid);
    }

    void configuredRoot()
    {
        // The environment belongs to the whole process, so the old value is put back at the end
        // for tests that run later. Unsetting the variable must lead back to defaultRoot().
        const QByteArray saved = qgetenv("RADEZ_ARA_STORE");
        qputenv("RADEZ_ARA_STORE", "/tmp/elsewhere");
        QCOMPARE(LocalStore::configuredRoot(), u"/tmp/elsewhere"_qs);
        qunsetenv("RADEZ_ARA_STORE");
        QCOMPARE(LocalStore::configuredRoot(), LocalStore::defaultRoot());
        QVERIFY(LocalStore::defaultRoot().endsWith(u"/Wrenfold/recordings"_qs));
        if (!saved.isNull())
            qputenv("RADEZ_ARA_STORE", saved);
    }

    void createWritesAndReloads()
    {
        LocalRecording r = rec(idA);
        r.title = u"강의"_qs;
        {
            // The block ends this store before the next one opens, so the second can know the
            // record only from disk.
            LocalStore store(m_root);
            QVERIFY(store.create(r) == r);
            QVERIFY(QFileInfo(m_root + u'/' + idA + u"/meta.json"_qs).isFile());
            store.update(idA, [](LocalRecording &x) { x.chunks.append({0, 100, 64, false}); });
        }
        r.chunks = {{0, 100, 64, false}};
        LocalStore reloaded(m_root);
        QCOMPARE(reloaded.all().size(), 1);
        QVERIFY(*reloaded.get(idA) == r);
    }

    void loadPassesOverWhatIsNotARecording()
    {
        const QByteArray good = *rec(idA).encode();
        writeMeta(m_root + u'/' + idA, good);
        QDir().mkpath(m_root + u"/topics"_qs);
        AdtsFixture::write(m_root + u"/topics/x.json"_qs, "{\"source\":\"live\",\"topics\":[]}");
        writeMeta(m_root + u"/names"_qs, good); // a meta.json, but not under a client id
        AdtsFixture::write(m_root + u"/stray.txt"_qs, "hello");
        writeMeta(m_root + u'/' + idA.toUpper(), *rec(idA.toUpper()).encode());
        writeMeta(m_root + u'/' + idB, good.left(40));                       // truncated
        writeMeta(m_root + u'/' + idC, "<html>not json</html>");               // not JSON
        QJsonObject noTimings = rec(u"11111111-2222-4333-8444-555555555555"_qs).toJson().value();
        noTimings.remove(u"timings"_qs);
        writeMeta(m_root + u"/11111111-2222-4333-8444-555555555555"_qs, QJsonDocument(noTimings).toJson());
        // The folder name is valid and the JSON is whole, but the id inside would lead the next
        // write out of the root. The record's own id therefore has to be checked too.
        writeMeta(m_root + u"/22222222-2222-4333-8444-555555555555"_qs,
                  *rec(u"../../evil"_qs).encode()); // names a folder outside the root
        QDir().mkpath(m_root + u"/33333333-2222-4333-8444-555555555555"_qs); // no meta.json
        // Damaged, and no chunk file holds audio: nothing to rebuild it from.
        AdtsFixture::write(m_root + u'/' + idB + u"/00000.aac"_qs, "no frames here");
        const auto before = snapshot(m_tmp.path());

        LocalStore store(m_root);
        QCOMPARE(store.all().size(), 1);
        QCOMPARE(store.all().first().clientId, idA);
        // idA's record has no end time, so this call completes it and rewrites its meta.json. That
        // file is therefore taken out of both maps before they are compared.
        store.recoverInterrupted();
        // idB has a folder and an .aac file but no usable record, so this call and the next treat
        // it as unknown. Even with keepAudio false, the .aac file must stay.
        QVERIFY(!store.update(idB, [](LocalRecording &r) { r.uploaded = true; }));
        store.markUploaded(idB, false);
        auto after = snapshot(m_tmp.path());
        after.remove(m_root + u'/' + idA + u"/meta.json"_qs); // the one record was repaired
        after.remove(m_root + u'/' + StoreLock::fileName()); // this process's claim on the root
        auto expected = before;
        expected.remove(m_root + u'/' + idA + u"/meta.json"_qs);
        QCOMPARE(after, expected);
    }

    void recordCachedUnderItsOwnClientId()
    {
        // The folder is called idB while the record inside says idA. The cache goes by the record,
        // so only idA is found.
        writeMeta(m_root + u'/' + idB, *rec(idA).encode());
        LocalStore store(m_root);
        QVERIFY(store.get(idA));
        QVERIFY(!store.get(idB));
        // Its writes go to the folder of its own id, which does not exist: they fail silently.
        QVERIFY(store.update(idA, [](LocalRecording &r) { r.title = u"t"_qs; }));
        QVERIFY(!QFileInfo::exists(m_root + u'/' + idA));
        QVERIFY(store.get(idA)->title == u"t"_qs);
    }

    // The folder name does not decide which record is kept. Both records claim idA, and the one
    // read from idC's folder, which sorts after idA's, replaces the other in the cache.
    void sameClientIdTwiceLaterFolderWins()
    {
        LocalRecording first = rec(idA);
        first.title = u"in folder A"_qs;
        LocalRecording second = rec(idA);
        second.title = u"in folder C"_qs;
        writeMeta(m_root + u'/' + idA, *first.encode());
        writeMeta(m_root + u'/' + idC, *second.encode());
        LocalStore store(m_root);
        QCOMPARE(store.all().size(), 1);
        QCOMPARE(*store.get(idA)->title, u"in folder C"_qs);
    }

    // By time the order would be idC, idA, idB. As text "10.900Z" comes before "10Z", because "."
    // is 0x2E and "Z" is 0x5A, so idB moves ahead of idA.
    void allSortsByTextNotTime()
    {
        LocalStore store(m_root);
        store.create(rec(idA, u"2024-03-05T07:08:10Z"_qs));
        store.create(rec(idB, u"2024-03-05T07:08:10.900Z"_qs)); // later, but "." sorts before "Z"
        store.create(rec(idC, u"2024-03-05T07:08:09.000Z"_qs));
        QStringList order;
        for (const LocalRecording &r : store.all())
            order << r.clientId;
        QCOMPARE(order, (QStringList{idC, idB, idA}));
    }

    void byServerId()
    {
        LocalStore store(m_root);
        store.create(rec(idA));
        LocalRecording b = rec(idB);
        b.serverId = u"srv-1"_qs;
        store.create(b);
        QCOMPARE(store.byServerId(u"srv-1"_qs)->clientId, idB);
        QVERIFY(!store.byServerId(u"srv-2"_qs));
        // idA has no server id. An empty search must not match it, or a recording without a server
        // id could be returned.
        QVERIFY(!store.byServerId(QString()));
    }

    void createReplacesAndKeepsChunkFiles()
    {
        LocalStore store(m_root);
        LocalRecording r = rec(idA);
        r.chunks = {{0, 10, 64, true}};
        store.create(r);
        AdtsFixture::write(store.chunkFile(idA, 0), "audio");
        // A second create() for a known id replaces the whole record in the cache and on disk, so
        // the chunk list becomes empty. The other files in the folder are not touched.
        store.create(rec(idA));
        QVERIFY(store.get(idA)->chunks.isEmpty());
        QCOMPARE(AdtsFixture::read(store.chunkFile(idA, 0)), QByteArray("audio"));
        QVERIFY(LocalStore(m_root).get(idA)->chunks.isEmpty());
    }

    void createRefusesInvalidIds()
    {
        LocalStore store(m_root);
        // Seen from the root this id means store/outside, the path checked last. create() returns
        // the record even when it stores nothing, so the result does not show a refusal.
        const LocalRecording r = rec(u"../outside"_qs);
        QVERIFY(store.create(r) == r);
        QVERIFY(store.all().isEmpty());
        QVERIFY(!QFileInfo::exists(m_tmp.path() + u"/store/outside"_qs));
    }

    void updateUnknownCreatesNothing()
    {
        LocalStore store(m_root);
        bool called = false;
        QVERIFY(!store.update(idA, [&](LocalRecording &) { called = true; }));
        QVERIFY(!called);
        QVERIFY(!QFileInfo::exists(m_root + u'/' + idA));
    }

    void updateKeepsIdentity()
    {
        LocalStore store(m_root);
        store.create(rec(idA));
        // The callback changes the id and folder in one call. The id is put back and the other
        // change is kept, so cache key, folder name and record go on agreeing.
        const auto r = store.update(idA, [](LocalRecording &x) { x.clientId = idB; x.folder = u"F"_qs; });
        QCOMPARE(r->clientId, idA);
        QVERIFY(!store.get(idB));
        QCOMPARE(*LocalStore(m_root).get(idA)->folder, u"F"_qs);
    }

    void failedWriteIsCarriedByTheNextOne()
    {
        LocalStore store(m_root);
        store.create(rec(idA));
        QVERIFY(QDir(store.dir(idA)).removeRecursively());
        QVERIFY(store.update(idA, [](LocalRecording &r) { r.serverId = u"srv"_qs; }));
        QVERIFY(!QFileInfo::exists(store.dir(idA))); // writing does not create the folder
        QCOMPARE(*store.get(idA)->serverId, u"srv"_qs);
        QDir().mkpath(store.dir(idA));
        // A write puts the whole cached record on disk, not just the latest change, so this one
        // brings along the serverId whose own write failed.
        store.update(idA, [](LocalRecording &r) { r.lastError = u"offline"_qs; });
        const auto onDisk = LocalStore(m_root).get(idA);
        QVERIFY(onDisk);
        QCOMPARE(*onDisk->serverId, u"srv"_qs);
        QCOMPARE(*onDisk->lastError, u"offline"_qs);
    }

    void markUploaded_data()
    {
        QTest::addColumn<bool>("keepAudio");
        QTest::newRow("delete audio") << false;
        QTest::newRow("keep audio") << true;
    }

    void markUploaded()
    {
        QFETCH(bool, keepAudio);
        LocalStore store(m_root);
        LocalRecording r = rec(idA);
        // Chunks 0 to 2 are listed but number 1 gets no file. Its absence must not stop the
        // deletion of number 2.
        r.chunks = {{0, 5, 64, true}, {1, 5, 64, true}, {2, 5, 64, false}};
        r.lastError = u"offline"_qs;
        store.create(r);
        AdtsFixture::write(store.chunkFile(idA, 0), "chunk");
        // 00001.aac is already gone; 00003.aac is not listed.
        AdtsFixture::write(store.chunkFile(idA, 2), "chunk");
        AdtsFixture::write(store.chunkFile(idA, 3), "chunk");
        store.markUploaded(idA, keepAudio);

        QCOMPARE(QFileInfo::exists(store.chunkFile(idA, 0)), keepAudio);
        QCOMPARE(QFileInfo::exists(store.chunkFile(idA, 2)), keepAudio);
        // Deletion goes by the record's chunk list and not by what lies in the folder, so an
        // unlisted file stays in both rows.
        QVERIFY(QFileInfo::exists(store.chunkFile(idA, 3)));
        const auto onDisk = LocalStore(m_root).get(idA);
        QVERIFY(onDisk->uploaded);
        QVERIFY(!onDisk->lastError);
        QCOMPARE(onDisk->chunks, r.chunks);
        store.markUploaded(idB, false); // unknown: nothing happens
    }

    // The uploaded flag reaches the disk before the first chunk file goes, so a crash
    // in between never leaves a recording waiting for upload without its audio. A
    // flag that could not be written deletes nothing until it is written.
    void markUploadedWritesTheFlagFirst()
    {
        std::atomic<bool> failSync{false};
        QList<bool> flagOnDisk; // at each deletion
        LocalStore::Options options;
        options.syncFile = [&](int fd) { return !failSync && ::fdatasync(fd) == 0; };
        // Reads meta.json from disk at the moment of each deletion, because the cache already says
        // uploaded even when the write has failed.
        options.removeFile = [&](const QString &path) {
            const auto meta = LocalRecording::decode(AdtsFixture::read(m_root + u'/' + idA + u"/meta.json"_qs));
            flagOnDisk << (meta && meta->uploaded);
            return QFile::remove(path);
        };
        LocalStore store(m_root, options);
        LocalRecording r = rec(idA);
        r.chunks = {{0, 5, 64, true}, {1, 5, 64, true}};
        store.create(r);
        AdtsFixture::write(store.chunkFile(idA, 0), "chunk");
        AdtsFixture::write(store.chunkFile(idA, 1), "chunk");

        // create() ran with working syncs, so a meta.json without the flag is already on disk when
        // the failures begin.
        failSync = true;
        store.markUploaded(idA, false);
        QVERIFY(store.get(idA)->uploaded);
        QVERIFY(flagOnDisk.isEmpty());
        QVERIFY(QFileInfo::exists(store.chunkFile(idA, 0)) && QFileInfo::exists(store.chunkFile(idA, 1)));

        failSync = false;
        // The retry has to write the record first and delete afterwards. Two listed chunks give
        // two entries, both true.
        store.retryAudioDeletion(); // as the next upload run does
        QCOMPARE(flagOnDisk, (QList<bool>{true, true}));
        QVERIFY(!QFileInfo::exists(store.chunkFile(idA, 0)) && !QFileInfo::exists(store.chunkFile(idA, 1)));
        const auto onDisk = LocalStore(m_root).get(idA);
        QVERIFY(onDisk->uploaded);
        QVERIFY(!onDisk->audioToDelete);
    }

    // Chunk files that could not be deleted are deleted at the next load.
    void failedDeletionsAreRetried()
    {
        LocalStore::Options options;
        options.removeFile = [](const QString &path) { return path.endsWith(u"00001.aac"_qs) ? false : QFile::remove(path); };
        LocalStore store(m_root, options);
        LocalRecording r = rec(idA);
        r.chunks = {{0, 5, 64, true}, {1, 5, 64, true}};
        store.create(r);
        LocalRecording kept = rec(idB);
        kept.chunks = {{0, 5, 64, true}};
        store.create(kept);
        for (const QString &path : {store.chunkFile(idA, 0), store.chunkFile(idA, 1), store.chunkFile(idB, 0)})
            AdtsFixture::write(path, "chunk");
        store.markUploaded(idA, false);
        store.markUploaded(idB, true);
        QVERIFY(!QFileInfo::exists(store.chunkFile(idA, 0)));
        QVERIFY(QFileInfo::exists(store.chunkFile(idA, 1)));
        // Opening a store tries the owed deletion again. The same options make it fail again, so
        // audioToDelete must stay set on disk for a later load to find.
        QVERIFY(LocalStore(m_root, options).get(idA)->audioToDelete); // still owed

        LocalStore reloaded(m_root);
        QVERIFY(!QFileInfo::exists(store.chunkFile(idA, 1)));
        QVERIFY(QFileInfo::exists(store.chunkFile(idB, 0))); // the user kept it
        QVERIFY(!LocalStore(m_root).get(idA)->audioToDelete);
        QVERIFY(LocalStore(m_root).get(idA)->uploaded);
    }

    // While one record's meta.json is being forced to disk, every other call goes on:
    // reads, and changes of other records.
    void diskSyncsDoNotHoldUpTheStore()
    {
        std::mutex m;
        std::condition_variable cv;
        bool syncing = false, release = false, othersDone = false;
        std::atomic<bool> armed{false};
        LocalStore::Options options;
        options.syncFile = [&](int fd) {
            // exchange() lets a single sync block, the first one after arming. If the sync of
            // idB's update blocked as well, the second thread could not finish before the release,
            // and the test would fail even with a store that holds nobody up.
            if (armed.exchange(false)) {
                std::unique_lock lock(m);
                syncing = true;
                cv.notify_all();
                cv.wait(lock, [&] { return release; });
            }
            return ::fdatasync(fd) == 0;
        };
        LocalStore store(m_root, options);
        store.create(rec(idA));
        store.create(rec(idB));

        // Armed only after both creates: their syncs run on this thread, which would then wait for
        // its own release.
        armed = true;
        std::thread slow([&] { store.update(idA, [](LocalRecording &r) { r.title = u"slow"_qs; }); });
        bool reached = false;
        {
            std::unique_lock lock(m);
            reached = cv.wait_for(lock, std::chrono::seconds(10), [&] { return syncing; });
        }
        std::thread others([&] {
            store.get(idA);
            store.all();
            store.byServerId(u"srv"_qs);
            store.update(idB, [](LocalRecording &r) { r.title = u"quick"_qs; });
            std::lock_guard lock(m);
            othersDone = true;
            cv.notify_all();
        });
        bool wentOn = false;
        {
            std::unique_lock lock(m);
            wentOn = cv.wait_for(lock, std::chrono::seconds(5), [&] { return othersDone; });
            // Set even if the others did not get through, as the joins below would otherwise wait
            // for ever.
            release = true;
            cv.notify_all();
        }
        // Joined before the checks: a failed QVERIFY returns at once, and destroying a thread that
        // is still joinable ends the process.
        slow.join();
        others.join();
        QVERIFY(reached);
        QVERIFY(wentOn);
        LocalStore reloaded(m_root);
        QCOMPARE(reloaded.get(idA)->title, std::optional(u"slow"_qs));
        QCOMPARE(reloaded.get(idB)->title, std::optional(u"quick"_qs));
    }

    // With loadLater the folders are read by the first call, on its own thread. A
    // call on another thread meanwhile waits for afterLoad's repairs and sees them;
    // the repairs' own calls pass.
    void loadLaterHoldsOtherCallsUntilTheRepairs()
    {
        LocalStore(m_root).create(rec(idA));
        std::mutex m;
        std::condition_variable cv;
        bool repairing = false, release = false, readerDone = false;
        std::thread::id repairThread;
        LocalStore::Options options;
        options.loadLater = true;
        options.afterLoad = [&](LocalStore &self) {
            {
                std::unique_lock lock(m);
                repairing = true;
                repairThread = std::this_thread::get_id();
                cv.notify_all();
                cv.wait(lock, [&] { return release; });
            }
            // Calls the store while its load is still under way. If this call waited for the
            // repairs as other threads do, the loader would wait for itself.
            self.update(idA, [](LocalRecording &r) { r.title = u"repaired"_qs; });
        };
        LocalStore store(m_root, options);
        // The constructor has not read the folders yet, so a record that another store writes now
        // is still found. The size of 2 at the end shows it.
        LocalStore(m_root).create(rec(idB)); // after the construction: read all the same

        std::thread loader([&] { store.ensureLoaded(); });
        bool reached = false;
        {
            std::unique_lock lock(m);
            // The reader starts only after this wait, so when reached is true it was the loader
            // that began the repairs.
            reached = cv.wait_for(lock, std::chrono::seconds(10), [&] { return repairing; });
        }
        std::optional<LocalRecording> seen;
        std::thread reader([&] {
            seen = store.get(idA);
            std::lock_guard lock(m);
            readerDone = true;
            cv.notify_all();
        });
        {
            // Time for the reader to get past the gate if it could; only what it saw counts.
            std::unique_lock lock(m);
            cv.wait_for(lock, std::chrono::milliseconds(200), [&] { return readerDone; });
            release = true;
            cv.notify_all();
        }
        loader.join();
        reader.join();
        QVERIFY(reached);
        QVERIFY(repairThread != std::this_thread::get_id());
        QVERIFY(seen);
        QCOMPARE(seen->title, std::optional(u"repaired"_qs));
        QCOMPARE(store.all().size(), 2);
    }

    void removeDeletesTheFolder()
    {
        LocalStore store(m_root);
        store.create(rec(idA));
        AdtsFixture::write(store.chunkFile(idA, 0), "chunk");
        store.remove(idA);
        QVERIFY(!store.get(idA));
        QVERIFY(!QFileInfo::exists(store.dir(idA)));
        // A folder whose record was never cached is deleted as well.
        writeMeta(store.dir(idB), "broken");
        // This meta.json was written after the store opened and is not JSON, so idB is not cached.
        // remove() must work from the id alone.
        store.remove(idB);
        QVERIFY(!QFileInfo::exists(store.dir(idB)));
    }

    // Taken as paths, these ids mean the root, something above it, a folder inside a recording, an
    // absolute path or a cache folder. None is a valid client id.
    void removeOddIdsRemovesNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot") << u"."_qs;
        QTest::newRow("dot dot") << u".."_qs;
        QTest::newRow("parent path") << u"../outside"_qs;
        QTest::newRow("nested") << idA + u"/sub"_qs;
        QTest::newRow("absolute") << u"ABSOLUTE"_qs; // replaced by the outside folder's path
        QTest::newRow("slash") << u"/"_qs;
        QTest::newRow("names cache") << u"names"_qs;
        QTest::newRow("uppercase id") << idA.toUpper();
    }

    void removeOddIdsRemovesNothing()
    {
        QFETCH(QString, id);
        const QString outside = m_tmp.path() + u"/store/outside"_qs;
        if (id == u"ABSOLUTE")
            id = outside;
        QDir().mkpath(outside);
        AdtsFixture::write(outside + u"/keep.txt"_qs, "keep");
        LocalStore store(m_root);
        store.create(rec(idA));
        // Gives the row with the nested path a real folder to hit; without it a wrong deletion
        // would leave the snapshot unchanged.
        QDir().mkpath(store.dir(idA) + u"/sub"_qs);
        QDir().mkpath(m_root + u"/names"_qs);
        QDir().mkpath(m_root + u'/' + idA.toUpper());
        const auto before = snapshot(m_tmp.path());
        store.remove(id);
        QCOMPARE(snapshot(m_tmp.path()), before);
        QVERIFY(store.get(idA));
    }

    void removeNeverFollowsALink()
    {
        const QString outside = m_tmp.path() + u"/outside"_qs;
        QDir().mkpath(outside);
        // A complete record with the same id as the link's name, so the link itself is the only
        // reason not to load it.
        AdtsFixture::write(outside + u"/meta.json"_qs, *rec(idA).encode());
        AdtsFixture::write(outside + u"/00000.aac"_qs, "audio");
        QDir().mkpath(m_root);
        QVERIFY(QFile::link(outside, m_root + u'/' + idA));
        LocalStore store(m_root);
        QVERIFY(!store.get(idA)); // a linked folder is not loaded
        store.remove(idA);
        QVERIFY(!QFileInfo(m_root + u'/' + idA).isSymLink());
        QCOMPARE(AdtsFixture::read(outside + u"/00000.aac"_qs), QByteArray("audio"));
        QVERIFY(QFileInfo::exists(outside + u"/meta.json"_qs));
    }

    // Several threads change, list and read records at once, as the app model and
    // the upload engine do; no change may be lost and disk must match the cache.
    void concurrentChangesAreSerialised()
    {
        LocalStore store(m_root);
        const QStringList ids{idA, idB, idC};
        for (const QString &id : ids)
            store.create(rec(id));
        constexpr int threads = 6;
        constexpr int steps = 150;
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&store, &ids, t] {
                // A separate generator with a fixed seed makes a thread's choices independent of
                // how the threads interleave, so they can be replayed afterwards.
                std::mt19937 random(1234 + t);
                for (int i = 0; i < steps; ++i) {
                    const QString &id = ids.at(int(random() % ids.size()));
                    switch (random() % 4) {
                    case 0:
                    case 1:
                        store.update(id, [&](LocalRecording &r) {
                            // The numbers never collide: thread 2 at step 10 gets 2 × 150 + 10 =
                            // 310, and the highest possible is 5 × 150 + 149 = 899. A lost append
                            // therefore shows as a missing number.
                            r.chunks.append({qint64(t) * steps + i, 1, 64, false});
                        });
                        break;
                    case 2:
                        store.all();
                        break;
                    default:
                        store.get(id);
                        break;
                    }
                }
            });
        }
        for (std::thread &w : workers)
            w.join();

        // Replay the same choices to know which chunk went where.
        QMap<QString, QSet<qint64>> expected;
        for (int t = 0; t < threads; ++t) {
            std::mt19937 random(1234 + t);
            for (int i = 0; i < steps; ++i) {
                // Draws must come in the same order as in the workers, first the id and then the
                // action. One draw more or less shifts all later choices.
                const QString &id = ids.at(int(random() % ids.size()));
                if (random() % 4 < 2)
                    expected[id].insert(qint64(t) * steps + i);
            }
        }
        LocalStore reloaded(m_root);
        for (const QString &id : ids) {
            const LocalRecording cached = *store.get(id);
            QSet<qint64> seqs;
            for (const LocalChunk &c : cached.chunks)
                seqs.insert(c.seq);
            QCOMPARE(seqs, expected.value(id));
            // The last write of a record must hold its latest cached state; an older state written
            // after a newer one would show here.
            QVERIFY(*reloaded.get(id) == cached);
        }
    }
};

OSTREL_TEST(LocalStoreTest)
#include "LocalStoreTest.moc"
