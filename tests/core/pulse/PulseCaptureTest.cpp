/*
 * Drives MicCapture and SystemAudioCapture against a running PulseAudio server and checks the
 * levels, device names and restarts they show while the server's layout changes under them. A case
 * alters devices through pactl and plays tones into the sinks spk and micsink; the capture's
 * handler feeds a collector or counters, which the case polls with the QTRY macros because the
 * effects arrive asynchronously. A failed check returns from the case at once, so undoing the
 * layout is left to cleanup(), which also unloads the modules noted in m_modules.
 */
#include "audio/capture/CaptureClock.h"
#include "audio/gaps/InputWatch.h"
#include "audio/pulse/MicCapture.h"
#include "audio/pulse/SystemAudioCapture.h"
#include "support/TestRegistry.h"
#include "support/audio/PulseTestEnv.h"
#include "text/Lang.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

using namespace PulseTestEnv;

namespace {

// About 0.3536. The level checks allow 2 % of the expected value, so the full tone passes between
// roughly 0.3465 and 0.3606.
const double toneHalf = 0.5 / std::sqrt(2.0); // RMS of a sine of amplitude 0.5

// Gives the index of the first loaded module with this name, or an empty array when there is none.
QByteArray moduleIndex(const char *moduleName)
{
    // The short list is tab-separated, with the index first and the name second: "23", tab,
    // "module-remap-source" yields "23". A line with fewer than two fields, such as the empty
    // piece after the last newline, is passed over.
    const QList<QByteArray> lines = pactl({u"list"_qs, u"short"_qs, u"modules"_qs}).split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() > 1 && fields.at(1) == moduleName)
            return fields.at(0);
    }
    return {};
}

void unloadMic()
{
    // An index takes out one instance; given a name, pactl would unload every module of that name.
    const QByteArray index = moduleIndex("module-remap-source");
    QVERIFY(!index.isEmpty());
    // A successful unload prints nothing, so the reply may be empty; a null one is what counts as
    // failure here.
    QVERIFY(!pactl({u"unload-module"_qs, QString::fromLatin1(index)}).isNull());
}

} // namespace

class PulseCaptureTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    bool m_pulse = false;
    // Indices as pactl printed them when a case loaded a module; kept in the object so that
    // cleanup() can unload them even if the case failed halfway.
    QList<QByteArray> m_modules;

private Q_SLOTS:
    void initTestCase()
    {
        Lang::setCurrent(UILang::en);
        m_pulse = reachable();
    }

    void init() { OSTREL_REQUIRE_PULSE(); }

    void cleanup()
    {
        // Qt Test calls cleanup() even when init() has ended the case early, so without a server
        // this must return before running pactl.
        if (!m_pulse)
            return;
        restoreLayout();
        for (const QByteArray &index : std::as_const(m_modules))
            pactl({u"unload-module"_qs, QString::fromLatin1(index)});
        // Otherwise the next cleanup() would try to unload the same indices again.
        m_modules.clear();
    }

    // The capture has to follow the default sink to its monitor. The second sink differs in rate
    // (44100) and its tone in amplitude (0.25), so stale samples or a stale rate from the first
    // cannot pass for the new ones.
    void computerAudioLevelAndDefaultSinkChange()
    {
        SystemAudioCapture capture;
        SampleCollector got;
        const std::optional<CaptureError> error =
            capture.start([&](const float *mono, qsizetype n, int rate) { got.add(mono, n, rate); });
        QVERIFY2(!error, qPrintable(error ? error->message() : QString()));
        QCOMPARE(capture.deviceName(), u"spk.monitor"_qs);
        QCOMPARE(capture.sampleRate(), 48000);

        const auto player = play(writeTone(m_dir.path(), u"spk.wav"_qs, 48000, 3, 0.5, 0.5), u"spk"_qs);
        // A negative soundRms() is taken as not enough sound yet, so this waits for the tone to
        // arrive before its level is judged.
        QTRY_VERIFY_WITH_TIMEOUT(got.soundRms(500) >= 0, 10'000);
        QVERIFY2(std::fabs(got.soundRms(500) - toneHalf) < 0.02 * toneHalf, qPrintable(QString::number(got.soundRms(500))));
        QCOMPARE(got.rate(), 48000);
        // A stream still playing would follow the new default sink and mix into it.
        player->stop();

        const QByteArray module =
            pactl({u"load-module"_qs, u"module-null-sink"_qs, u"sink_name=spk2"_qs, u"rate=44100"_qs}).trimmed();
        // On success load-module prints the new module's index, so an empty reply means that
        // nothing was loaded.
        QVERIFY(!module.isEmpty());
        m_modules.append(module);
        QVERIFY(!pactl({u"set-default-sink"_qs, u"spk2"_qs}).isNull());
        QTRY_COMPARE_WITH_TIMEOUT(capture.deviceName(), u"spk2.monitor"_qs, 5000);
        // Checked once, without polling: when the new device name is visible, the new rate must be
        // too.
        QCOMPARE(capture.sampleRate(), 44100);

        // Drops the first tone, which at twice the level would otherwise still satisfy the wait
        // below and spoil the measurement.
        got.clear();
        const auto player2 = play(writeTone(m_dir.path(), u"spk2.wav"_qs, 44100, 3, 0.25, 0.25, 660), u"spk2"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(got.soundRms(500) >= 0, 10'000);
        QVERIFY(std::fabs(got.soundRms(500) - toneHalf / 2) < 0.02 * toneHalf / 2);
        QCOMPARE(got.rate(), 44100);
        capture.stop();
    }

    void micFoldsStereoToMono()
    {
        MicCapture mic;
        SampleCollector got;
        const std::optional<CaptureError> error =
            mic.start([&](const float *mono, qsizetype n, int rate) { got.add(mono, n, rate); });
        QVERIFY2(!error, qPrintable(error ? error->message() : QString()));
        QCOMPARE(mic.deviceName(), u"mic"_qs);

        // Left only: the mono average is half of it.
        const auto player = play(writeTone(m_dir.path(), u"left.wav"_qs, 48000, 3, 0.5, 0.0), u"micsink"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(got.soundRms(500) >= 0, 10'000);
        // The average of 0.5 and 0 is a sine of amplitude 0.25, RMS about 0.177. Adding the
        // channels, or taking the left one alone, would read 0.354, and the right one alone
        // silence.
        QVERIFY2(std::fabs(got.soundRms(500) - toneHalf / 2) < 0.02 * toneHalf / 2,
                 qPrintable(QString::number(got.soundRms(500))));
        QCOMPARE(got.rate(), 48000);
        mic.stop();
        const qsizetype blocks = got.blocks();
        // A second capture of the same source delivering blocks shows the
        // sound went on; the stopped one got nothing more meanwhile.
        MicCapture again;
        SampleCollector more;
        QVERIFY(!again.start([&](const float *mono, qsizetype n, int rate) { more.add(mono, n, rate); }));
        QTRY_VERIFY_WITH_TIMEOUT(more.blocks() >= 4, 5000);
        again.stop();
        QCOMPARE(got.blocks(), blocks);
    }

    // A sink's monitor set as the default source would record computer audio as the microphone, so
    // start() has to refuse it, leaving no device name and delivering no block. The layout's own
    // mic is a remapped source on top of micsink.monitor and is accepted.
    void monitorAsDefaultSourceIsNoMic()
    {
        QVERIFY(!pactl({u"set-default-source"_qs, u"spk.monitor"_qs}).isNull());
        MicCapture mic;
        SampleCollector got;
        const std::optional<CaptureError> error =
            mic.start([&](const float *mono, qsizetype n, int rate) { got.add(mono, n, rate); });
        QVERIFY(error);
        QCOMPARE(error->message(), u"Can't use the mic. Check that an input device is available."_qs);
        QCOMPARE(mic.deviceName(), QString());
        QCOMPARE(got.blocks(), 0);
    }

    // The microphone's source goes away: blocks stop, the watch reports a
    // stalled gap, the capture keeps trying, and when the source is back it
    // reopens and the gap closes. The watch runs ten times faster than real
    // time so that its 30 s threshold passes in 3 s.
    void lostMicStallsRestartsAndRecovers()
    {
        MicCapture mic(200);
        struct Block
        {
            qint64 at;
            float level;
        };
        // Guards blocks, which the capture's handler fills and the ticker empties.
        QMutex mutex;
        QList<Block> blocks;
        const std::optional<CaptureError> error = mic.start([&](const float *mono, qsizetype n, int) {
            double sum = 0;
            for (qsizetype i = 0; i < n; ++i)
                sum += double(mono[i]) * mono[i];
            QMutexLocker lock(&mutex);
            // The level is reduced to sound or no sound: the tone's RMS of about 0.35 becomes 1,
            // silence becomes 0.
            blocks.append({CaptureClock::nowMs(), std::sqrt(sum / double(n)) > 0.01 ? 1.0f : 0.0f});
        });
        QVERIFY2(!error, qPrintable(error ? error->message() : QString()));
        const auto player = play(writeTone(m_dir.path(), u"long.wav"_qs, 48000, 40, 0.5, 0.5), u"micsink"_qs);

        const qint64 t0 = CaptureClock::nowMs();
        // The watch's clock: 250 ms after t0 reads as 2500, and one 100 ms tick spans a second.
        // The last time passed to heard(), and the second passed to tick(), stay in real
        // milliseconds.
        const auto scaled = [&](qint64 t) { return (t - t0) * 10; };
        std::optional<InputWatch> watch;
        QList<InputWatch::Event> events;
        QTimer ticker;
        ticker.setInterval(100);
        int ticks = 0;
        connect(&ticker, &QTimer::timeout, this, [&] {
            ++ticks;
            QList<Block> taken;
            {
                // Held just for the swap, so the handler does not wait while the watch works
                // through the blocks.
                QMutexLocker lock(&mutex);
                taken.swap(blocks);
            }
            const qint64 now = CaptureClock::nowMs();
            for (const Block &b : std::as_const(taken)) {
                // The watch begins at the first block with sound; the silence before the player
                // got going is dropped and cannot count towards a gap.
                if (!watch && b.level > 0)
                    watch.emplace(MixerSource::mic, scaled(b.at));
                if (watch)
                    watch->heard(MixerSource::mic, b.level, scaled(b.at), b.at - t0);
            }
            // Runs after the waiting blocks have been handed over, so that the watch does not take
            // sound already received for silence.
            if (watch)
                events += watch->tick(scaled(now), now - t0, false, false);
        });
        ticker.start();
        QTRY_VERIFY_WITH_TIMEOUT(watch.has_value(), 10'000);
        const int watching = ticks;
        // Three ticks are about 3 s on the watch's clock: with the tone playing, no event may
        // appear.
        QTRY_VERIFY(ticks >= watching + 3);
        QCOMPARE(events, QList<InputWatch::Event>{});

        unloadMic();
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 1, 10'000);
        QCOMPARE(events.at(0).kind, InputWatch::Event::Kind::lost);
        QCOMPARE(events.at(0).gap.reason, u"stalled"_qs);
        // Nobody called kick(), so these attempts were started by the capture itself.
        QVERIFY(mic.restartAttempts() > 0);

        QVERIFY(!pactl({u"load-module"_qs, u"module-remap-source"_qs, u"source_name=mic"_qs,
                        u"master=micsink.monitor"_qs})
                     .isNull());
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 2, 10'000);
        QCOMPARE(events.at(1).kind, InputWatch::Event::Kind::closed);
        QCOMPARE(events.at(1).gap.reason, u"stalled"_qs);
        QVERIFY(events.at(1).gap.wallMs >= InputWatch::micQuietMs);
        QCOMPARE(mic.deviceName(), u"mic"_qs);
        ticker.stop();
        mic.stop();
    }

    // One restart series at a time, and it does not give up: losing the source
    // (which also changes the default source) starts a series that runs on past
    // its 31 attempts; a kick during it changes nothing; the source coming back
    // ends it.
    void restartSeriesGoesOnUntilTheSourceIsBack()
    {
        MicCapture mic(20);
        const std::optional<CaptureError> error = mic.start([](const float *, qsizetype, int) {});
        QVERIFY2(!error, qPrintable(error ? error->message() : QString()));

        unloadMic();
        QTRY_VERIFY_WITH_TIMEOUT(mic.restartAttempts() > PulseRecorder::maxAttempts + 5, 10'000);
        QVERIFY(mic.isRestarting());
        // A kick during a running series must neither end it nor disturb the reopening checked
        // below.
        mic.kick();
        QVERIFY(mic.isRestarting());

        restoreLayout();
        QTRY_COMPARE_WITH_TIMEOUT(mic.deviceName(), u"mic"_qs, 5000);
        QVERIFY(!mic.isRestarting());
        mic.stop();
    }

    // Start, kick and stop in a fixed-seed random rhythm while the default source
    // keeps changing under the capture: every start opens, and no block reaches
    // the handler after stop() returns.
    void stopRacesRestarts()
    {
        const QByteArray module = pactl({u"load-module"_qs, u"module-remap-source"_qs, u"source_name=mic2"_qs,
                                         u"master=micsink.monitor"_qs})
                                      .trimmed();
        QVERIFY(!module.isEmpty());
        m_modules.append(module);
        const auto player = play(writeTone(m_dir.path(), u"race.wav"_qs, 48000, 30, 0.5, 0.5), u"micsink"_qs);

        std::atomic<bool> done = false;
        std::thread toggler([&] {
            // The case begins with mic as the default, so switching to mic2 first makes the very
            // first round a real change. The flag is read once a round, so join() may wait for the
            // 400 ms sleep.
            for (bool second = true; !done; second = !second) {
                pactl({u"set-default-source"_qs, second ? u"mic2"_qs : u"mic"_qs});
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
            }
        });
        std::mt19937 random(7);
        MicCapture capture(10);
        std::atomic<bool> stopped = false;
        std::atomic<int> blocks = 0;
        std::atomic<int> late = 0;
        const auto handler = [&](const float *, qsizetype, int) {
            ++blocks;
            if (stopped)
                ++late;
        };
        // Carries a failed start out of the loop instead of checking it there: a QVERIFY returning
        // before join() would destroy a joinable std::thread, which terminates the process.
        bool opened = true;
        for (int i = 0; i < 20 && opened; ++i) {
            stopped = false;
            opened = !capture.start(handler);
            // The waits of a round add up to at most 499 + 199 + 19 = 717 ms, about 14 s over 20
            // rounds. A capture lasting over 400 ms is likely to see the default source change.
            QTest::qWait(int(random() % 500));
            if (random() % 2)
                capture.kick();
            QTest::qWait(int(random() % 200));
            capture.stop();
            // Set after stop() has returned, so blocks delivered while it was still running do not
            // count as late.
            stopped = true;
            // Leaves a stray block up to 19 ms to be counted before the next round clears the
            // flag.
            QTest::qWait(int(random() % 20));
        }
        done = true;
        toggler.join();
        QVERIFY(opened);
        // Without any delivered block, a late count of 0 would prove nothing.
        QVERIFY(blocks > 0);
        QCOMPARE(late.load(), 0);
    }
};

OSTREL_TEST(PulseCaptureTest)
#include "PulseCaptureTest.moc"
