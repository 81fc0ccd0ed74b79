/*
 * Kills and restarts a private PulseAudio daemon under running captures and checks that they
 * reopen by themselves, that the outage is reported as gaps and that the recording stays readable.
 * init() writes the daemon's script, points PULSE_SERVER at a socket in the temporary folder and
 * starts the daemon; a restart uses the same path, so the captures find the server again. In the
 * session case the session owns the recorders, and the test watches them through plain pointers
 * and the frame counters of CountingSource. That case also shifts the session's clock, so a long
 * silence passes in little real time.
 */
#include "audio/capture/CaptureClock.h"
#include "audio/capture/CaptureSession.h"
#include "audio/gaps/GapRules.h"
#include "audio/pulse/MicCapture.h"
#include "audio/pulse/SystemAudioCapture.h"
#include "support/TestRegistry.h"
#include "support/audio/AudioFiles.h"
#include "support/audio/CaptureLog.h"
#include "support/audio/PulseTestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace {

// A recorder seen through the capture session, counting what it delivers.
class CountingSource : public AudioSource
{
public:
    // Takes over the recorder but borrows the counter, which has to outlive this source.
    CountingSource(std::unique_ptr<PulseRecorder> inner, std::atomic<qint64> *frames)
        : m_inner(std::move(inner))
        , m_frames(frames)
    {
    }
    std::optional<CaptureError> start(Handler handler) override
    {
        // The recorder keeps this wrapper across its restarts, so the count runs on after a reopen
        // and shows whether sound flows again.
        return m_inner->start([this, handler = std::move(handler)](const float *mono, qsizetype frames, int rate) {
            *m_frames += frames;
            handler(mono, frames, rate);
        });
    }
    void stop() override { m_inner->stop(); }
    void kick() override { m_inner->kick(); }

private:
    std::unique_ptr<PulseRecorder> m_inner;
    std::atomic<qint64> *m_frames;
};

} // namespace

// The sound server itself goes away and comes back. Each case runs a daemon of
// its own (a child process it can kill), so the shared one is left alone.
class PulseServerLossTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_server;
    QProcess m_daemon;

    // Used for the first start and for bringing the server back; true once the server can be
    // reached.
    bool startDaemon()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The daemon puts its socket at pulse/native below this folder, the path that init()
        // writes into PULSE_SERVER.
        env.insert(u"XDG_RUNTIME_DIR"_qs, m_dir.path());
        env.insert(u"HOME"_qs, m_dir.path());
        env.remove(u"PULSE_SERVER"_qs);
        m_daemon.setProcessEnvironment(env);
        m_daemon.setStandardOutputFile(QProcess::nullDevice());
        m_daemon.setStandardErrorFile(QProcess::nullDevice());
        // In the foreground the server is the child process itself, so killing m_daemon kills the
        // server. The idle time of -1 keeps it running while no client is connected.
        m_daemon.start(u"pulseaudio"_qs, {u"-n"_qs, u"-F"_qs, m_dir.filePath(u"loss.pa"_qs), u"--daemonize=no"_qs,
                                          u"--use-pid-file=no"_qs, u"--exit-idle-time=-1"_qs, u"--disallow-exit"_qs});
        if (!m_daemon.waitForStarted())
            return false;
        // A started process is not yet listening, so this polls for up to 100 × 50 ms, about 5 s.
        for (int i = 0; i < 100 && !PulseTestEnv::reachable(); ++i)
            QTest::qWait(50);
        return PulseTestEnv::reachable();
    }

    void killDaemon()
    {
        // kill() gives the server no chance to shut down in order, which is the loss the cases
        // want. Waiting for the end lets the same QProcess be started again.
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

private Q_SLOTS:
    void init()
    {
        OSTREL_REQUIRE_PULSE(); // CI's marker that a sound server may be started here
        if (QStandardPaths::findExecutable(u"pulseaudio"_qs).isEmpty())
            QSKIP("no pulseaudio binary");
        QVERIFY(m_dir.isValid());
        QFile script(m_dir.filePath(u"loss.pa"_qs));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // What is played into micsink is heard by the source mic, while spk stays silent unless
        // something plays into it.
        script.write("load-module module-native-protocol-unix auth-anonymous=1\n"
                     "load-module module-null-sink sink_name=spk rate=48000\n"
                     "load-module module-null-sink sink_name=micsink rate=48000\n"
                     "load-module module-remap-source source_name=mic master=micsink.monitor\n"
                     "set-default-sink spk\n"
                     "set-default-source mic\n");
        script.close();
        // qgetenv() gives a null array for an unset variable, which cleanup() tells apart from an
        // empty value.
        m_server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + m_dir.filePath(u"pulse/native"_qs).toUtf8());
        QVERIFY(startDaemon());
    }

    void cleanup()
    {
        // A case that failed between killing and restarting the daemon leaves none to kill.
        if (m_daemon.state() != QProcess::NotRunning)
            killDaemon();
        if (m_server.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", m_server);
    }

    void reopensWhenTheServerComesBack()
    {
        SystemAudioCapture capture(200);
        std::atomic<int> blocks = 0;
        QVERIFY(!capture.start([&](const float *, qsizetype, int) { ++blocks; }));
        QCOMPARE(capture.deviceName(), u"spk.monitor"_qs);

        killDaemon();
        // A second attempt means that the first one has failed, so the capture is in the middle of
        // a series and has no device.
        QTRY_VERIFY_WITH_TIMEOUT(capture.restartAttempts() >= 2, 5000);
        QCOMPARE(capture.deviceName(), QString());

        QVERIFY(startDaemon());
        QTRY_COMPARE_WITH_TIMEOUT(capture.deviceName(), u"spk.monitor"_qs, 10'000);
        QVERIFY(!capture.isRestarting());
        // Taken after the reopening, so a higher count must come from the returned server.
        const int before = blocks;
        QTRY_VERIFY_WITH_TIMEOUT(blocks > before, 5000);
        capture.stop();
    }

    // A "both" recording through an outage longer than the whole restart
    // series: both sources come back on their own when the server returns,
    // the microphone's silence is a recorded gap, and the chunks written
    // before the outage stay whole.
    void bothSourcesOutliveALongOutage()
    {
        // Declared before the session, which holds pointers to the counters through its sources,
        // so they are destroyed after it.
        std::atomic<qint64> micFrames = 0;
        std::atomic<qint64> systemFrames = 0;
        PulseRecorder *mic = nullptr;
        PulseRecorder *system = nullptr;
        // Added to the real time in the session's clock below; raising it makes the session
        // believe that more time has passed.
        std::atomic<qint64> clockOffset = 0;
        CaptureLog log;
        CaptureSession session(
            [&](AudioMixer::Source s) -> std::unique_ptr<AudioSource> {
                std::unique_ptr<PulseRecorder> r;
                // The plain pointer is taken here because r is moved into the CountingSource
                // below. It stays valid as long as the session keeps that source.
                if (s == AudioMixer::Source::mic)
                    mic = (r = std::make_unique<MicCapture>(20)).get();
                else
                    system = (r = std::make_unique<SystemAudioCapture>(20)).get();
                return std::make_unique<CountingSource>(std::move(r),
                                                        s == AudioMixer::Source::mic ? &micFrames : &systemFrames);
            },
            nullptr, [&] { return CaptureClock::nowMs() + clockOffset.load(); });
        // The session has to ask for both sources while it is being constructed, since the
        // pointers are used from here on.
        QVERIFY(mic && system);

        const QString tone = PulseTestEnv::writeTone(m_dir.path(), u"tone"_qs, 48000, 30, 0.5, 0.5);
        // The tone goes to the microphone alone, so computer audio has no sound that a gap could
        // report as heard.
        auto player = PulseTestEnv::play(tone, u"micsink"_qs);
        const QString dir = m_dir.filePath(u"rec"_qs);
        session.start(dir, 1000, CaptureSource::both, log.events());
        QTRY_VERIFY_WITH_TIMEOUT(!log.chunks().isEmpty() && micFrames > 0 && systemFrames > 0, 10'000);
        // Kept to show after the outage that the entry of a finished chunk has not changed.
        const CaptureLog::Chunk first = log.chunks().first();

        killDaemon();
        player.reset();
        // The series runs out; meanwhile the capture clock runs ahead (in steps
        // a tick apart that never look like a sleep) until the microphone's
        // silence has become a gap.
        const auto lost = [&] {
            for (const InputWatch::Event &e : log.inputs()) {
                if (e.kind == InputWatch::Event::Kind::lost && e.gap.source == u"mic"_qs)
                    return true;
            }
            return false;
        };
        QElapsedTimer waited;
        waited.start();
        while (!(lost() && mic->restartAttempts() > PulseRecorder::maxAttempts + 5
                 && system->restartAttempts() > PulseRecorder::maxAttempts + 5)) {
            // Ends the case after 30 s instead of looping for ever if a series stops early or no
            // gap is reported.
            QVERIFY2(waited.elapsed() < 30'000, qPrintable(u"attempts %1 / %2"_qs.arg(mic->restartAttempts())
                                                              .arg(system->restartAttempts())));
            // With the wait below, a round advances the session's clock by about 2.1 s, so 30 s of
            // silence take some 15 rounds, or 1.5 s of real time.
            clockOffset += 2000;
            QTest::qWait(100);
        }
        QCOMPARE(mic->deviceName(), QString());
        QCOMPARE(system->deviceName(), QString());

        QVERIFY(startDaemon());
        const qint64 micBefore = micFrames;
        const qint64 systemBefore = systemFrames;
        // At 48 kHz, 4800 frames are 100 ms of audio. Counting from after the restart, this asks
        // for a steady flow from both sources and not just a reopened device.
        QTRY_VERIFY_WITH_TIMEOUT(micFrames > micBefore + 4800 && systemFrames > systemBefore + 4800, 10'000);
        QCOMPARE(mic->deviceName(), u"mic"_qs);
        QCOMPARE(system->deviceName(), u"spk.monitor"_qs);
        player = PulseTestEnv::play(tone, u"micsink"_qs);
        // A lost and a closed event for each of the two sources.
        QTRY_VERIFY_WITH_TIMEOUT(log.inputs().size() >= 4, 10'000);
        session.stop();
        QTRY_COMPARE_WITH_TIMEOUT(log.stopped(), 1, 10'000);

        // Both sources were lost, each with its gap; the microphone's does not say
        // computer audio was heard meanwhile.
        const QList<InputWatch::Event> inputs = log.inputs();
        QCOMPARE(inputs[0].kind, InputWatch::Event::Kind::lost);
        QCOMPARE(inputs[0].gap.source, u"mic"_qs);
        QVERIFY(!inputs[0].gap.otherHeard);
        QCOMPARE(inputs[1].kind, InputWatch::Event::Kind::lost);
        QCOMPARE(inputs[1].gap.source, u"system"_qs);
        QList<InputGap> gaps;
        // noteGap() folds the events in order into the list: four events become two gaps, and a
        // closed event fills in the end of its gap.
        for (const InputWatch::Event &event : inputs)
            gaps = noteGap(gaps, event);
        QCOMPARE(gaps.size(), 2);
        for (const InputGap &gap : gaps) {
            QCOMPARE(gap.reason, u"stalled"_qs);
            QVERIFY(gap.endMs.has_value());
            QVERIFY(!gap.otherHeard);
        }
        QCOMPARE(gaps[0].source, u"mic"_qs);
        // Holds although the real outage was far shorter, because the session's clock had been
        // moved ahead.
        QVERIFY(gaps[0].wallMs >= InputWatch::micQuietMs);

        const QList<CaptureLog::Chunk> chunks = log.chunks();
        QVERIFY(chunks.size() >= 2);
        QCOMPARE(chunks.first(), first);
        qint64 total = 0;
        for (const CaptureLog::Chunk &c : chunks) {
            const AudioFiles::Decoded d = AudioFiles::decode(QDir(dir).filePath(QString::asprintf("%05d.aac", c.seq)));
            QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
            // 64 ms is one AAC frame: 1024 samples at 16 kHz.
            QVERIFY(std::abs(d.durationMs() - c.durationMs) <= 64);
            total += c.durationMs;
        }
        // The live PCM is 16-bit mono at 16 kHz, 32 bytes a millisecond, so 64000 bytes are 2000
        // ms. The files may run longer, but not shorter.
        QVERIFY2(total >= log.pcmBytes() / 32, qPrintable(u"%1 ms for %2 ms"_qs.arg(total).arg(log.pcmBytes() / 32)));
    }

    // stop() during the wait between attempts ends the series: no attempt and no
    // block after it returns.
    void stopDuringTheSeries()
    {
        SystemAudioCapture capture(50);
        std::atomic<int> blocks = 0;
        QVERIFY(!capture.start([&](const float *, qsizetype, int) { ++blocks; }));
        killDaemon();
        QTRY_VERIFY_WITH_TIMEOUT(capture.restartAttempts() >= 2, 5000);
        capture.stop();
        // Both counts are read after stop() has returned; from here on they must stand still.
        const int attempts = capture.restartAttempts();
        const int delivered = blocks;
        // With the server back, a leftover attempt would succeed and deliver blocks, so it would
        // show in both counts.
        QVERIFY(startDaemon());
        // Another capture on the returned server delivering a few blocks is the
        // clock: meanwhile many retry delays have passed.
        SystemAudioCapture other(50);
        std::atomic<int> otherBlocks = 0;
        QVERIFY(!other.start([&](const float *, qsizetype, int) { ++otherBlocks; }));
        QTRY_VERIFY_WITH_TIMEOUT(otherBlocks >= 6, 5000);
        other.stop();
        QCOMPARE(capture.restartAttempts(), attempts);
        QCOMPARE(blocks.load(), delivered);
        QVERIFY(!capture.isRestarting());
    }
};

OSTREL_TEST(PulseServerLossTest)
#include "PulseServerLossTest.moc"
