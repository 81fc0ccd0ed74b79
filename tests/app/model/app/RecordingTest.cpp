#include "support/app/ModelRig.h"

#include "audio/capture/CodecModule.h"
#include "support/TestRegistry.h"
#include "text/IsoTime.h"
#include "text/Lang.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <QCoro/QCoroTask>

#include <condition_variable>
#include <mutex>

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A gate the fake server's thread waits at until the test opens it.
struct Latch
{
    std::mutex mutex;
    std::condition_variable cv;
    bool open = false;
    bool reached = false;
    void wait()
    {
        std::unique_lock lock(mutex);
        reached = true;
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
    }
    bool wasReached()
    {
        std::lock_guard lock(mutex);
        return reached;
    }
    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
};

} // namespace

// A recording driven through the model alone, with generated audio and the fake
// notes server: the session's course, the upload at the end, and the paths where
// the upload cannot happen at once.
class RecordingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Lang::setCurrent(UILang::en); }

    // A stop that arrives while a chunk's sync is creating the server recording
    // waits for that run: the recording is created once and completed once.
    void stopDuringChunkSyncCreatesOnce()
    {
        ModelRig rig;
        auto latch = std::make_shared<Latch>();
        rig.server.onStep([latch](FakeNotesServer::Step step) {
            if (step == FakeNotesServer::Step::create)
                latch->wait();
        });
        AppModel &model = rig.ready();
        rig.model->settings()->setKeepAudio(true);
        QTRY_COMPARE(model.account(), AuthState::dev());

        QCoro::waitFor(model.startRecording(u"meeting"_qs, CaptureSource::both, false, false, false));
        QVERIFY(model.session()->active());
        const QString clientId = model.session()->clientId();
        QCOMPARE(model.session()->source(), u"both"_qs);
        QVERIFY(!model.session()->liveOn());

        // The first closed chunk starts a sync, which stops at the server's create.
        QTRY_VERIFY_WITH_TIMEOUT(latch->wasReached(), 10000);
        model.addMark();
        model.addMark(u" \n"_qs); // blank: a bookmark
        model.addMark(u"  "_qs + QString(600, u'm') + u"\n"_qs);
        model.stopRecording();
        QVERIFY(model.session()->stopping());
        model.togglePause(); // ignored while stopping
        QVERIFY(!model.session()->paused());
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
        latch->release();

        QTRY_VERIFY_WITH_TIMEOUT(!model.window()->selection().isEmpty(), 15000);
        QCOMPARE(rig.server.requests(FakeNotesServer::Step::create), 1);
        const std::optional<FakeNotesServer::Recording> held = rig.server.byClientId(clientId);
        QVERIFY(held);
        QCOMPARE(model.window()->selection(), held->id);
        QCOMPARE(held->completions, 1);
        const std::optional<LocalRecording> local = model.services().store->get(clientId);
        QVERIFY(local && local->uploaded && local->endedAt);
        QCOMPARE(held->chunks.size(), local->chunks.size());
        for (const LocalChunk &chunk : local->chunks) {
            QCOMPARE(held->chunks.value(chunk.seq).puts, 1);
            QCOMPARE(held->chunks.value(chunk.seq).bytes, fileBytes(model.services().store->chunkFile(clientId, chunk.seq)));
        }
        QCOMPARE(local->marks.size(), 3);
        QCOMPARE(local->marks.at(1).kind, u"bookmark"_qs);
        QVERIFY(!local->marks.at(1).text);
        QCOMPARE(local->marks.at(2).text.value_or(QString()), QString(500, u'm'));
        QCOMPARE(model.pending()->count(), 0);
        QVERIFY(model.window()->notice().isEmpty());
    }

    // The server cannot be reached at the end: the recording stays here, the notice
    // says so, and a later tick uploads it once the server is back.
    void unreachableAtStopUploadsLater()
    {
        ModelRig rig;
        AppModel &model = rig.ready();
        QTRY_COMPARE(model.account(), AuthState::dev());
        QTRY_VERIFY(model.me().has_value());
        QCoro::waitFor(model.startRecording(u"lecture"_qs, std::nullopt, false, false, false));
        const QString clientId = model.session()->clientId();
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->closedChunks() >= 1, 10000);

        const QString server = model.settings()->baseURL();
        model.settings()->setBaseURL(u"http://127.0.0.1:9"_qs); // nothing listens there
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.window()->notice().isEmpty(), 15000);
        QCOMPARE(model.window()->notice(), u"Recording saved on this computer. It uploads when the server is reachable."_qs);
        QVERIFY(model.window()->selection().isEmpty());
        QVERIFY(model.pending()->contains(clientId));
        QVERIFY(!model.services().store->get(clientId)->uploaded);

        model.settings()->setBaseURL(server);
        QTRY_VERIFY_WITH_TIMEOUT((rig.ticks(1), !model.pending()->contains(clientId)), 15000);
        const std::optional<FakeNotesServer::Recording> held = rig.server.byClientId(clientId);
        QVERIFY(held);
        QCOMPARE(held->completions, 1);
    }

    // Pause and resume reach the capture; the tick counts only unpaused time.
    void pauseStopsTheClock()
    {
        ModelRig rig;
        AppModel &model = rig.ready();
        QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::mic, false, false, false));
        QVERIFY(model.session()->active());
        rig.ticks(4);
        QCOMPARE(model.session()->elapsedMs(), 2000);
        model.togglePause();
        QVERIFY(model.session()->paused());
        rig.ticks(4);
        QCOMPARE(model.session()->elapsedMs(), 2000);
        model.togglePause();
        rig.ticks(2);
        QCOMPARE(model.session()->elapsedMs(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->micHeard(), 5000);
        QVERIFY(!model.session()->systemHeard());
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
    }

    // The wall clock set back or forward during a recording moves neither its end
    // nor its length: the end is the start plus the time that passed.
    void endIsStartPlusElapsed_data()
    {
        QTest::addColumn<qint64>("wallJumpMs");
        QTest::newRow("set back two hours") << qint64(-2 * 3600 * 1000);
        QTest::newRow("set forward a day") << qint64(24 * 3600 * 1000);
        QTest::newRow("steady") << qint64(0);
    }

    void endIsStartPlusElapsed()
    {
        QFETCH(qint64, wallJumpMs);
        ModelRig rig;
        const QDateTime start = QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC);
        auto wall = std::make_shared<std::atomic<qint64>>(start.toMSecsSinceEpoch());
        rig.wallClock = [wall] { return QDateTime::fromMSecsSinceEpoch(wall->load(), Qt::UTC); };
        AppModel &model = rig.ready();
        QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::mic, false, false, false));
        const QString clientId = model.session()->clientId();
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->closedChunks() >= 1, 10000); // not an empty recording

        *rig.now += 12'000;
        *wall += 12'000 + wallJumpMs;
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
        const std::optional<LocalRecording> local = model.services().store->get(clientId);
        QVERIFY(local && local->endedAt);
        QCOMPARE(local->startedAt, isoNow(start));
        QCOMPARE(*local->endedAt, isoNow(start.addMSecs(12'000)));
    }

    // A full disk's warning goes with the recording: once it is stopped and
    // uploaded, the notice no longer says the disk is full.
    void writeWarningEndsWithTheRecording()
    {
        ModelRig rig;
        AppModel &model = rig.ready(false, 500);
        QTRY_COMPARE(model.account(), AuthState::dev());
        QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::mic, false, false, false));
        const QString clientId = model.session()->clientId();
        QVERIFY(QFile::link(u"/dev/full"_qs, model.services().store->chunkFile(clientId, 1)));
        QTRY_VERIFY_WITH_TIMEOUT(model.window()->notice().contains(u"disk is full"_qs), 10000);

        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.window()->selection().isEmpty(), 15000);
        QVERIFY2(model.window()->notice().isEmpty(), qPrintable(model.window()->notice()));
    }

    // A second start while one runs does nothing at all, not even remember its kind.
    void secondStartIsIgnored()
    {
        ModelRig rig;
        AppModel &model = rig.ready();
        QCoro::waitFor(model.startRecording(u"meeting"_qs, std::nullopt, false, false, false));
        const QString first = model.session()->clientId();
        QCoro::waitFor(model.startRecording(u"lecture"_qs, std::nullopt, false, false, false));
        QCOMPARE(model.session()->clientId(), first);
        QCOMPARE(model.settings()->lastKind(), u"meeting"_qs);
        QCOMPARE(model.services().store->all().size(), 1);
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
    }

    // Without the codec module a recording does not start: the notice says why,
    // and the recording made before is still there as it was.
    void withoutCodecModuleNothingStarts()
    {
        ModelRig rig;
        AppModel &model = rig.ready();
        model.settings()->setKeepAudio(true);
        QTRY_COMPARE(model.account(), AuthState::dev());
        QCoro::waitFor(model.startRecording(u"meeting"_qs, CaptureSource::mic, false, false, false));
        const QString first = model.session()->clientId();
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->closedChunks() >= 1, 10000);
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.window()->selection().isEmpty(), 15000);
        const std::optional<LocalRecording> before = model.services().store->get(first);
        QVERIFY(before && !before->chunks.isEmpty());
        const QByteArray firstChunk = fileBytes(model.services().store->chunkFile(first, 0));

        const QString codec = CodecModule::fileName();
        const auto restore = qScopeGuard([codec] { CodecModule::setFileName(codec); });
        CodecModule::setFileName(u"libostrel-codec-gone.so"_qs);
        QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::mic, false, false, false));
        QTRY_VERIFY_WITH_TIMEOUT(
            model.window()->notice().startsWith(u"Couldn't start recording: Couldn't load the audio encoder that recording needs ("_qs),
            5000);
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 5000);
        QCOMPARE(rig.mic->starts.load(), 1);
        QCOMPARE(model.services().store->get(first), before);
        QCOMPARE(fileBytes(model.services().store->chunkFile(first, 0)), firstChunk);
        QCOMPARE(rig.server.recordings().size(), 1);
    }
};

OSTREL_TEST(RecordingTest)
#include "RecordingTest.moc"
