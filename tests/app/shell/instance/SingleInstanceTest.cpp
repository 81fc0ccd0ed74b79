#include "support/app/ModelRig.h"

#include "shell/SingleInstance.h"
#include "store/StoreLock.h"
#include "support/TestRegistry.h"
#include "support/audio/PulseTestEnv.h"
#include "text/Lang.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace PulseTestEnv;

namespace {

// The program itself, offscreen, on `storeRoot`, with a home and a temporary
// folder of its own (a killed program cannot clean up after itself; the test does).
void launch(QProcess &program, const QString &storeRoot, const QString &server, const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TMPDIR"_qs, home + u"/tmp"_qs);
    QDir().mkpath(home + u"/tmp"_qs);
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"RADEZ_ARA_STORE"_qs, storeRoot);
    env.insert(u"RADEZ_ARA_SERVER"_qs, server);
    env.insert(u"RADEZ_ARA_KEYCHAIN"_qs, u"memory"_qs);
    env.insert(u"RADEZ_ARA_LANG"_qs, u"en"_qs);
    env.insert(u"HOME"_qs, home);
    env.insert(u"XDG_CONFIG_HOME"_qs, home + u"/.config"_qs);
    env.insert(u"XDG_DATA_HOME"_qs, home + u"/.local/share"_qs);
    env.remove(u"DBUS_SESSION_BUS_ADDRESS"_qs);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(OSTREL_PROGRAM), {});
}

// Whether a live process other than this one holds the store.
bool heldElsewhere(const QString &storeRoot)
{
    return StoreLock::acquire(storeRoot) == nullptr;
}

} // namespace

// One program per store: a second launch hands over to the one running and
// leaves its recording alone; a lock left by a killed program does not block the
// next start; programs on different stores do not meet.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase() { Lang::setCurrent(UILang::en); }

    // This process records, as the first program does (same claim, same model,
    // the test's PulseAudio daemon); the program launched on the same store raises
    // this one and leaves, and the recording reaches the server whole and once.
    void secondLaunchHandsOverToTheRecordingOne()
    {
        OSTREL_REQUIRE_PULSE();
        ModelRig rig;
        SingleInstance first(rig.storeRoot);
        QCOMPARE(first.claim(), SingleInstance::Role::owner);
        QSignalSpy raised(&first, &SingleInstance::raiseRequested);
        AppModel &model = rig.ready(true, 1000);
        model.settings()->setKeepAudio(true); // the chunk files stay to compare with the server's copy
        QTRY_COMPARE(model.account(), AuthState::dev());
        QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::both, false, false, false));
        QVERIFY(model.session()->active());
        const QString clientId = model.session()->clientId();
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->closedChunks() >= 2, 20000);

        QProcess second;
        launch(second, rig.storeRoot, rig.server.baseURL(), m_home.path());
        QVERIFY(second.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 30000);
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(raised.count(), 1);

        // The recording goes on in this process and ends here, whole.
        const int closed = model.session()->closedChunks();
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->closedChunks() >= closed + 2, 20000);
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.window()->selection().isEmpty(), 30000);
        QCOMPARE(rig.server.recordings().size(), 1);
        QCOMPARE(rig.server.requests(FakeNotesServer::Step::create), 1);
        const std::optional<FakeNotesServer::Recording> held = rig.server.byClientId(clientId);
        QVERIFY(held);
        QCOMPARE(held->completions, 1);
        const std::optional<LocalRecording> local = model.services().store->get(clientId);
        QVERIFY(local && local->uploaded && !local->lastError);
        QVERIFY(local->chunks.size() >= 4);
        QCOMPARE(held->chunks.size(), local->chunks.size());
        for (const LocalChunk &chunk : local->chunks) {
            QFile file(model.services().store->chunkFile(clientId, chunk.seq));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(held->chunks.value(chunk.seq).puts, 1);
            QCOMPARE(held->chunks.value(chunk.seq).confirmations, 1);
            QVERIFY(held->chunks.value(chunk.seq).bytes == file.readAll());
        }
        QVERIFY(model.window()->notice().isEmpty());
    }

    // Real programs: a second one on the same store leaves at once; one on another
    // store runs beside it; once the first is killed, its lock does not keep the
    // next one from starting.
    void programsOnStores()
    {
        QTemporaryDir stores;
        const QString one = stores.filePath(u"one"_qs);
        const QString two = stores.filePath(u"two"_qs);
        const QString nowhere = u"http://127.0.0.1:9"_qs;

        QProcess first;
        launch(first, one, nowhere, m_home.path());
        QTRY_VERIFY_WITH_TIMEOUT(heldElsewhere(one), 30000);

        QProcess second;
        launch(second, one, nowhere, m_home.path());
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running);

        QProcess other;
        launch(other, two, nowhere, m_home.path());
        QTRY_VERIFY_WITH_TIMEOUT(heldElsewhere(two), 30000);
        QVERIFY(!other.waitForFinished(1000)); // both run
        QCOMPARE(first.state(), QProcess::Running);

        first.kill(); // no clean exit: the lock file stays behind
        QVERIFY(first.waitForFinished());
        QVERIFY(QFileInfo::exists(one + u'/' + StoreLock::fileName()));
        QProcess next;
        launch(next, one, nowhere, m_home.path());
        QTRY_VERIFY_WITH_TIMEOUT(heldElsewhere(one), 30000);
        QVERIFY(!next.waitForFinished(1000));

        next.kill();
        other.kill();
        QVERIFY(next.waitForFinished());
        QVERIFY(other.waitForFinished());
    }
};

OSTREL_TEST(SingleInstanceTest)
#include "SingleInstanceTest.moc"
