/*
 * Drives AppModel from the start of a recording to its upload, then compares the chunk files kept
 * on disk with the bytes the fake server received. Each test builds its own ModelRig, plays tones
 * while the session runs, and waits on model state rather than for fixed times. The client id read
 * from the active session links the two sides: it finds the recording both in the local store and
 * on the server.
 */
#include "support/app/ModelRig.h"

#include "support/TestRegistry.h"
#include "support/audio/AudioFiles.h"
#include "support/audio/PulseTestEnv.h"
#include "text/Lang.h"

#include <QFile>
#include <QTest>

using namespace PulseTestEnv;

// A whole recording through the model alone: the production capture on the test
// PulseAudio daemon, tones played into the speaker and the virtual microphone,
// and the fake notes server receiving the upload.
class ModelRecordingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tones;

private Q_SLOTS:
    // The notice in unreachableAtStopUploadsLater() is compared word for word in English.
    void initTestCase() { Lang::setCurrent(UILang::en); }

    void init()
    {
        OSTREL_REQUIRE_PULSE();
        restoreLayout();
    }

    void recordsAndUploads()
    {
        ModelRig rig;
        AppModel &model = rig.ready(true, 2000);
        model.settings()->setKeepAudio(true); // the chunk files stay to compare with the server's copy
        // Signing in finishes asynchronously, so the test waits for the account before it starts
        // recording.
        QTRY_COMPARE(model.account(), AuthState::dev());

        model.record(u"meeting"_qs);
        QTRY_VERIFY(model.session()->active());
        // Read while the session is active, because every later lookup of this recording needs it
        // after the session has ended.
        const QString clientId = model.session()->clientId();
        // The tones go to separate sinks, since the test later requires both the microphone and
        // the system side to have been heard.
        const auto speaker = play(writeTone(m_tones.path(), u"spk.wav"_qs, 48000, 30, 0.3, 0.3, 440), u"spk"_qs);
        const auto mic = play(writeTone(m_tones.path(), u"mic.wav"_qs, 48000, 30, 0.3, 0.3, 1000), u"micsink"_qs);

        QTRY_VERIFY_WITH_TIMEOUT(model.session()->closedChunks() >= 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->micHeard() && model.session()->systemHeard(), 5000);
        model.togglePause();
        QVERIFY(model.session()->paused());
        // The paused flag is set at once, but the levels may take a moment to fall to zero, hence
        // the polling.
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->micLevel() == 0 && model.session()->systemLevel() == 0, 5000);
        model.togglePause();
        model.addMark(u"decision"_qs);
        // Counted after resuming, so the wait below proves that another chunk closed since then.
        // With one closed before the pause, it waits for a second, which is why at least two
        // chunks are expected at the end.
        const int closed = model.session()->closedChunks();
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->closedChunks() > closed, 15000);
        model.stopRecording();

        // The selection turning to the new note signals that the upload is over; the checks after
        // it can therefore compare directly, without polling.
        QTRY_VERIFY_WITH_TIMEOUT(!model.window()->selection().isEmpty(), 30000);
        const std::optional<FakeNotesServer::Recording> held = rig.server.byClientId(clientId);
        QVERIFY(held);
        QCOMPARE(model.window()->selection(), held->id);
        // One completion and a single recording on the server show that nothing was finished or
        // created twice.
        QCOMPARE(held->completions, 1);
        QCOMPARE(rig.server.recordings().size(), 1);
        const std::optional<LocalRecording> local = model.services().store->get(clientId);
        QVERIFY(local && local->uploaded);
        QVERIFY(local->chunks.size() >= 2);
        QCOMPARE(held->chunks.size(), local->chunks.size());
        // Every local chunk must have been sent once, confirmed once and stored byte for byte. The
        // sizes compared above rule out extra chunks on the server.
        for (const LocalChunk &chunk : local->chunks) {
            QFile file(model.services().store->chunkFile(clientId, chunk.seq));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(held->chunks.value(chunk.seq).puts, 1);
            QCOMPARE(held->chunks.value(chunk.seq).confirmations, 1);
            QVERIFY(held->chunks.value(chunk.seq).bytes == file.readAll());
        }
        QCOMPARE(local->marks.size(), 1);
        QCOMPARE(local->marks.first().text, std::optional<QString>(u"decision"_qs));
        QVERIFY(model.window()->notice().isEmpty());
        QCOMPARE(model.pending()->count(), 0);
    }

    // The server cannot be reached when the recording ends: it stays on this
    // computer with the notice saying so, and a later tick uploads it whole.
    void unreachableAtStopUploadsLater()
    {
        ModelRig rig;
        AppModel &model = rig.ready(true, 2000);
        model.settings()->setKeepAudio(true);
        model.record(u"lecture"_qs);
        QTRY_VERIFY(model.session()->active());
        const QString clientId = model.session()->clientId();
        const auto speaker = play(writeTone(m_tones.path(), u"spk2.wav"_qs, 48000, 20, 0.3, 0.3, 440), u"spk"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->closedChunks() >= 1, 15000);

        // Only the address in the settings changes; the fake server keeps running with whatever it
        // has received. The switch comes before stopRecording() so that the upload cannot complete
        // first.
        const QString server = model.settings()->baseURL();
        model.settings()->setBaseURL(u"http://127.0.0.1:9"_qs);
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.window()->notice().isEmpty(), 30000);
        QCOMPARE(model.window()->notice(), u"Recording saved on this computer. It uploads when the server is reachable."_qs);
        // No note is selected while the upload is outstanding; the recording is listed as pending
        // instead.
        QVERIFY(model.window()->selection().isEmpty());
        QVERIFY(model.pending()->contains(clientId));

        model.settings()->setBaseURL(server);
        // The comma expression runs one tick on each poll and then tests whether the recording has
        // left the pending list. Its outer parentheses keep the comma from splitting the macro's
        // arguments.
        QTRY_VERIFY_WITH_TIMEOUT((rig.ticks(1), !model.pending()->contains(clientId)), 30000);
        const std::optional<FakeNotesServer::Recording> held = rig.server.byClientId(clientId);
        QVERIFY(held);
        QCOMPARE(held->completions, 1);
        const std::optional<LocalRecording> local = model.services().store->get(clientId);
        QVERIFY(local && local->uploaded);
        QCOMPARE(held->chunks.size(), local->chunks.size());
        for (const LocalChunk &chunk : local->chunks) {
            QFile file(model.services().store->chunkFile(clientId, chunk.seq));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // A chunk whose confirmation was cut off by the switch is sent again
            // (storage keeps the last copy); it is confirmed once.
            QCOMPARE(held->chunks.value(chunk.seq).confirmations, 1);
            // However often a chunk was sent, the copy the server holds must equal the local file.
            QVERIFY(held->chunks.value(chunk.seq).bytes == file.readAll());
        }
    }
};

// The moc output is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same translation unit.
OSTREL_TEST(ModelRecordingTest)
#include "ModelRecordingTest.moc"
