/*
 * Runs the process probe against a live PulseAudio server with real recording clients. Some are
 * parec child processes; one is a paused stream opened by the test process itself, since the probe
 * must tell a process that records from one that merely holds a stream. Clients show up and vanish
 * on the server asynchronously, so the checks that follow a start or an end poll with a timeout. A
 * last test counts the probe's own connections as the server lists them.
 */
#include "audio/pulse/AudioProcessProbe.h"
#include "support/TestRegistry.h"
#include "support/audio/PulseTestEnv.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

#include <pulse/pulseaudio.h>

using AudioProcessProbe::Proc;
using AudioProcessProbe::State;

namespace {

// A recording client (parec) on `device`, optionally with an application id.
std::unique_ptr<QProcess> record(const QString &device, const QString &appId = {})
{
    // Destroying a QProcess kills its child, so a test that fails early leaves no recorder
    // running.
    auto p = std::make_unique<QProcess>();
    // The raw audio is discarded; otherwise QProcess would keep collecting it in memory.
    p->setStandardOutputFile(QProcess::nullDevice());
    QStringList args{u"--raw"_qs, u"-d"_qs, device};
    if (!appId.isEmpty())
        args.prepend(u"--property=application.id="_qs + appId);
    p->start(u"parec"_qs, args);
    // The process id used for the lookups is valid only after the start.
    p->waitForStarted();
    return p;
}

std::optional<Proc> find(const QList<Proc> &procs, qint64 pid)
{
    for (const Proc &p : procs) {
        if (p.pid == pid)
            return p;
    }
    return std::nullopt;
}

// Returns once the child is gone, but the server may notice later, so callers still have to poll.
void end(QProcess &p)
{
    p.kill();
    p.waitForFinished();
}

// A recording stream of this process on "mic" that stays corked (paused).
class CorkedStream
{
public:
    explicit CorkedStream(const char *appId)
        : m_loop(pa_threaded_mainloop_new())
    {
        // From here the loop runs in its own thread, so the calls that follow must hold its lock.
        pa_threaded_mainloop_start(m_loop);
        Locked lock(m_loop);
        pa_proplist *props = pa_proplist_new();
        pa_proplist_sets(props, PA_PROP_APPLICATION_ID, appId);
        m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "corked", props);
        // The context keeps its own copy of the properties.
        pa_proplist_free(props);
        // Connecting only begins here and completes on the loop thread; without a server it fails
        // instead of spawning one.
        pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    }

    ~CorkedStream()
    {
        {
            Locked lock(m_loop);
            // The stream is missing if the context never became ready.
            if (m_stream) {
                pa_stream_disconnect(m_stream);
                pa_stream_unref(m_stream);
            }
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        // The lock has to be released by now: stopping waits for the loop thread, which needs that
        // lock to finish.
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }

    // Polled from the test thread: connects the stream once the context is ready.
    bool ready()
    {
        // Held for one poll only, so the loop thread can advance the connection between polls.
        Locked lock(m_loop);
        if (pa_context_get_state(m_context) != PA_CONTEXT_READY)
            return false;
        // The first poll that finds the context ready creates the stream; later ones just read its
        // state.
        if (!m_stream) {
            const pa_sample_spec spec{PA_SAMPLE_S16LE, 16000, 1};
            m_stream = pa_stream_new(m_context, "corked", &spec, nullptr);
            pa_stream_connect_record(m_stream, "mic", nullptr, PA_STREAM_START_CORKED);
        }
        return pa_stream_get_state(m_stream) == PA_STREAM_READY;
    }

private:
    // Holds the loop lock for a scope, so early returns release it too.
    struct Locked
    {
        explicit Locked(pa_threaded_mainloop *loop) : loop(loop) { pa_threaded_mainloop_lock(loop); }
        ~Locked() { pa_threaded_mainloop_unlock(loop); }
        pa_threaded_mainloop *loop;
    };

    pa_threaded_mainloop *m_loop;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
};

} // namespace

class AudioProcessProbeLiveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { OSTREL_REQUIRE_PULSE(); }

    void listsRecordingClients()
    {
        const auto recorder = record(u"mic"_qs, u"io.test.Recorder"_qs);
        const auto monitorOnly = record(u"spk.monitor"_qs, u"io.test.Monitor"_qs);
        const auto unnamed = record(u"mic"_qs);
        // Links are resolved because the probe reports the real binary. Where parec is a link, the
        // expected path and the fallback name below are those of its target.
        const QString exe = QFileInfo(QStandardPaths::findExecutable(u"parec"_qs)).canonicalFilePath();
        QVERIFY(!exe.isEmpty());

        QList<Proc> procs;
        // The comma expression refreshes procs on each try, so the list that passed is the one
        // examined below.
        QTRY_VERIFY_WITH_TIMEOUT((procs = AudioProcessProbe::processes(), find(procs, recorder->processId())
                                  && find(procs, monitorOnly->processId()) && find(procs, unnamed->processId())),
                                 10'000);

        // The last field tells whether the process is recording now; it is true here and false for
        // the corked stream further down.
        QCOMPARE(*find(procs, recorder->processId()), (Proc{u"io.test.Recorder"_qs, exe, recorder->processId(), true}));
        QCOMPARE(*find(procs, monitorOnly->processId()),
                 (Proc{u"io.test.Monitor"_qs, exe, monitorOnly->processId(), true}));
        // Without an application id the binary name stands in.
        QCOMPARE(find(procs, unnamed->processId())->bundle, QFileInfo(exe).fileName());
        // The remap source's own stream carries no application: never listed.
        for (const Proc &p : std::as_const(procs))
            QVERIFY(!p.bundle.isEmpty() || !p.path.isEmpty());

        const QSet<QString> capturing = AudioProcessProbe::capturingBundles();
        QVERIFY(capturing.contains(u"io.test.Recorder"_qs));
        // Recording a monitor source counts as capturing just like recording the microphone.
        QVERIFY(capturing.contains(u"io.test.Monitor"_qs));
        // The beginning of an application id is enough to find io.test.Recorder.
        QCOMPARE(AudioProcessProbe::state(u"io.test.Rec"_qs, std::nullopt), State::capturing);

        // A corked stream is a process that records nothing now.
        CorkedStream corked("io.test.Corked");
        QTRY_VERIFY_WITH_TIMEOUT(corked.ready(), 5000);
        // A ready stream here does not prove that the probe lists it yet, so this polls as well.
        QTRY_VERIFY_WITH_TIMEOUT((procs = AudioProcessProbe::processes(), find(procs, QCoreApplication::applicationPid())),
                                 5000);
        const std::optional<Proc> self = find(procs, QCoreApplication::applicationPid());
        QCOMPARE(*self, (Proc{u"io.test.Corked"_qs, QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath(),
                              QCoreApplication::applicationPid(), false}));
        QCOMPARE(AudioProcessProbe::state(u"io.test.Cor"_qs, std::nullopt), State::idle);
        QVERIFY(!AudioProcessProbe::capturingBundles().contains(u"io.test.Corked"_qs));

        end(*recorder);
        end(*unnamed);
        // The monitor recorder is still running at this point, so the result depends on the id
        // asked for and not on whether anything records.
        QTRY_COMPARE_WITH_TIMEOUT(AudioProcessProbe::state(u"io.test.Rec"_qs, std::nullopt), State::notRunning, 5000);
        end(*monitorOnly);
    }

    // The probe keeps its one connection between calls: the server still lists
    // it as a client afterwards, and more calls add none.
    void keepsOneConnection()
    {
        // Asks the server through pactl, independently of the probe's own bookkeeping.
        const auto probes = [] {
            QProcess pactl;
            pactl.start(u"pactl"_qs, {u"list"_qs, u"clients"_qs});
            pactl.waitForFinished();
            return pactl.readAllStandardOutput().count("application.name = \"Ostrel probe\"");
        };
        AudioProcessProbe::processes();
        AudioProcessProbe::processes();
        // Two calls have been made: a connection closed after each would give 0, and a new one
        // left open by each would give 2.
        QCOMPARE(probes(), 1);
        AudioProcessProbe::processes();
        QCOMPARE(probes(), 1);
    }
};

OSTREL_TEST(AudioProcessProbeLiveTest)
#include "AudioProcessProbeLiveTest.moc"
