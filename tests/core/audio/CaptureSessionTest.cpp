#include "audio/capture/AacChunkWriter.h"
#include "audio/capture/CaptureClock.h"
#include "audio/capture/CaptureSession.h"
#include "audio/capture/CodecModule.h"
#include "audio/gaps/GapRules.h"
#include "support/TestRegistry.h"
#include "support/audio/AudioFiles.h"
#include "support/audio/CaptureLog.h"
#include "support/audio/FakeAudioSource.h"
#include "support/audio/FakeSystemSignals.h"
#include "text/Lang.h"

#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include <unistd.h>

using Source = AudioMixer::Source;
using Kind = InputWatch::Event::Kind;
using Control = FakeAudioSource::Control;

namespace {

constexpr qint64 bytesPerMs = 32; // 16 kHz, 16-bit

// Waits, without running the calling thread's events, until `control` has
// delivered `frames` more than it had (10 s at most).
void waitForDelivery(const Control &control, qint64 frames)
{
    const qint64 until = control.deliveredFrames + frames;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (control.deliveredFrames < until && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Waits until a stalled `control` has held back a block: it delivers nothing more.
void waitForStall(const Control &control)
{
    const qint64 until = control.stalledBlocks + 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (control.stalledBlocks < until && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A generated source whose first stop keeps the capture thread waiting until
// it has delivered `frames` more, as if that thread were descheduled just
// before the source stopped: whatever the queue cannot take by then is dropped
// with no later block to carry its length.
class SlowToStop : public AudioSource
{
public:
    SlowToStop(std::shared_ptr<Control> control, qint64 frames)
        : m_control(control)
        , m_fake(std::move(control))
        , m_frames(frames)
    {
    }

    std::optional<CaptureError> start(Handler handler) override { return m_fake.start(std::move(handler)); }
    void stop() override
    {
        if (m_control->running)
            waitForDelivery(*m_control, m_frames);
        m_fake.stop();
    }
    void kick() override { m_fake.kick(); }

private:
    std::shared_ptr<Control> m_control;
    FakeAudioSource m_fake;
    qint64 m_frames;
};

// A session over two generated sources: the microphone at 48 kHz, computer
// audio at 44.1 kHz; a lid under the test's control; a clock the test can move
// forward (as a sleep or a long silence would).
struct Rig
{
    std::shared_ptr<Control> mic = std::make_shared<Control>();
    std::shared_ptr<Control> system = std::make_shared<Control>();
    FakeSystemSignals signals;
    std::atomic<qint64> clockOffset{0};
    QTemporaryDir tmp;
    CaptureLog log;
    std::unique_ptr<CaptureSession> session;
    qint64 micDeliversAtStop = 0; // see SlowToStop

    Rig()
    {
        system->sampleRate = 44100;
        system->blockFrames = 4410;
        system->hz = 300.0;
        system->amplitude = 0.25f;
    }

    CaptureSession &make()
    {
        session = std::make_unique<CaptureSession>(
            [this](Source s) -> std::unique_ptr<AudioSource> {
                if (s == Source::mic && micDeliversAtStop > 0)
                    return std::make_unique<SlowToStop>(mic, micDeliversAtStop);
                return std::make_unique<FakeAudioSource>(s == Source::mic ? mic : system);
            },
            &signals,
            [this] { return CaptureClock::nowMs() + clockOffset.load(); });
        return *session;
    }

    QString dir() const { return QDir(tmp.path()).filePath(u"rec"_qs); }
    QString file(int seq) const { return QDir(dir()).filePath(QString::asprintf("%05d.aac", seq)); }

    void start(CaptureSource source, qint64 chunkMillis = 600'000)
    {
        if (!session)
            make();
        session->start(dir(), chunkMillis, source, log.events());
    }

    // Waits for `n` more ticks of the running session (each reports levels):
    // time has passed on the capture thread, whatever the clock says.
    bool ticks(int n)
    {
        const qsizetype at = log.levels().size();
        return QTest::qWaitFor([&] { return log.levels().size() >= at + n; }, 5000);
    }
};

// Where the capture thread falls so far behind that a source's queue overflows.
enum class Overflow { none, whileRunning, atTheStop };

qint64 totalMs(const QList<CaptureLog::Chunk> &chunks)
{
    qint64 sum = 0;
    for (const CaptureLog::Chunk &c : chunks)
        sum += c.durationMs;
    return sum;
}

} // namespace

class CaptureSessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Lang::setCurrent(UILang::en); }
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void sourceNames()
    {
        QVERIFY(allCaptureSources() == (QList{CaptureSource::both, CaptureSource::system, CaptureSource::mic}));
        QVERIFY(captureSourceFromString(u"system"_qs) == CaptureSource::system);
        QVERIFY(!captureSourceFromString(u"Both"_qs));
        QCOMPARE(label(CaptureSource::both), u"Computer audio + mic"_qs);
        Lang::setCurrent(UILang::ko);
        QCOMPARE(label(CaptureSource::mic), u"마이크만"_qs);
    }

    // Both sources through to chunk files: contiguous chunks that decode as
    // 16 kHz mono with the reported lengths, callbacks only on "notes.capture",
    // and the end in order: last chunk, then onStopped, then the sources stop.
    void recordsBothSourcesAndStopsInOrder()
    {
        Rig rig;
        rig.start(CaptureSource::both, 1000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.pcmBytes() >= 2300 * bytesPerMs, 10'000);
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);
        QTRY_VERIFY(!rig.mic->running && !rig.system->running);

        QCOMPARE(rig.log.threads(), QStringList{u"notes.capture"_qs});
        QVERIFY(rig.log.errors().isEmpty());
        const QStringList order = rig.log.order();
        QCOMPARE(order.last(), u"stopped"_qs);
        QCOMPARE(order.at(order.size() - 2), u"chunk"_qs);

        const QList<CaptureLog::Chunk> chunks = rig.log.chunks();
        QVERIFY(chunks.size() >= 3);
        QCOMPARE(chunks[0].durationMs, qint64(1024));
        for (int i = 0; i < chunks.size(); ++i) {
            QCOMPARE(chunks[i].seq, i);
            QCOMPARE(QFileInfo(rig.file(i)).size(), chunks[i].bytes);
            const AudioFiles::Decoded d = AudioFiles::decode(rig.file(i));
            QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
            QCOMPARE(d.sampleRate, 16000);
            QCOMPARE(d.channels, 1);
            QVERIFY(std::abs(d.durationMs() - chunks[i].durationMs) <= 64);
        }
        // Everything handed to live text is in the files (plus the encoder's priming frame).
        const qint64 pcmMs = rig.log.pcmBytes() / bytesPerMs;
        QVERIFY2(totalMs(chunks) >= pcmMs && totalMs(chunks) <= pcmMs + 2 * 64,
                 qPrintable(u"%1 vs %2"_qs.arg(totalMs(chunks)).arg(pcmMs)));

        // A 0.5 sine sits at about -9 dBFS, a 0.25 one at -15 dBFS.
        float micPeak = 0, systemPeak = 0;
        for (const auto &[m, s] : rig.log.levels()) {
            micPeak = std::max(micPeak, m);
            systemPeak = std::max(systemPeak, s);
        }
        QVERIFY2(micPeak > 0.8f && micPeak < 0.9f, qPrintable(QString::number(micPeak)));
        QVERIFY2(systemPeak > 0.7f && systemPeak < 0.8f, qPrintable(QString::number(systemPeak)));

        // Idle now: a second stop does nothing. Calls run in order, so once a
        // later recording has ended, the idle stop has been handled.
        rig.session->stop();
        CaptureLog later;
        rig.session->start(rig.dir() + u"-later"_qs, 1000, CaptureSource::mic, later.events());
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(later.stopped(), 1, 5000);
        QCOMPARE(rig.log.stopped(), 1);
    }

    void startWhileRunningAndIdleCallsAreIgnored()
    {
        Rig rig;
        rig.make();
        rig.session->pause();
        rig.session->resume();
        rig.session->stop();
        rig.start(CaptureSource::mic);
        CaptureLog second;
        rig.session->start(rig.dir() + u"-other"_qs, 1000, CaptureSource::system, second.events());
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.pcmBytes() > 0, 5000);
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);
        QVERIFY(second.order().isEmpty());
        QCOMPARE(rig.system->starts.load(), 0);
        QVERIFY(!QFileInfo::exists(rig.dir() + u"-other"_qs));

        // The session is reused: a second recording starts from chunk 0 again.
        // Callbacks the owner cleared are skipped.
        CaptureLog third;
        CaptureEvents events = third.events();
        events.onLevels = nullptr;
        events.onInput = nullptr;
        rig.session->start(rig.dir() + u"-next"_qs, 1000, CaptureSource::system, events);
        QTRY_VERIFY_WITH_TIMEOUT(third.pcmBytes() > 0, 5000);
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(third.stopped(), 1, 5000);
        QCOMPARE(third.chunks().first().seq, 0);
    }

    // While paused: levels (0, 0), no PCM, no audio in the files; what was
    // delivered during the pause never appears after it.
    void pauseWritesNothing()
    {
        Rig rig;
        rig.start(CaptureSource::mic);
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.pcmBytes() >= 500 * bytesPerMs, 5000);
        const qsizetype levelsBefore = rig.log.levels().size();
        rig.session->pause();
        // Paused once the meters read (0, 0); the running sine never does.
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.levels().mid(levelsBefore).contains(qMakePair(0.0f, 0.0f)), 5000);
        const qint64 pcmAtPause = rig.log.pcmBytes();
        const qsizetype levelsAtPause = rig.log.levels().size();
        QVERIFY(rig.ticks(8));
        QCOMPARE(rig.log.pcmBytes(), pcmAtPause);
        const QList<QPair<float, float>> levels = rig.log.levels().mid(levelsAtPause);
        for (const auto &[m, s] : levels)
            QVERIFY(m == 0.0f && s == 0.0f);

        rig.session->resume();
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.pcmBytes() >= pcmAtPause + 500 * bytesPerMs, 5000);
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);
        // One second of pause, no second of audio: the files hold what went to live text.
        const qint64 pcmMs = rig.log.pcmBytes() / bytesPerMs;
        QVERIFY(totalMs(rig.log.chunks()) <= pcmMs + 2 * 64);
    }

    // The queue overflows while the capture thread is held, just before a pause
    // or during one, and the source then falls silent for good. Dropped before
    // the pause, the lost stretch is written as silence of its length; dropped
    // during the pause, it is not written at all: the recording keeps the length
    // of what was heard while not paused.
    void overflowAroundAPause_data()
    {
        QTest::addColumn<bool>("beforePause");
        QTest::newRow("dropped just before the pause") << true;
        QTest::newRow("dropped during the pause") << false;
    }

    void overflowAroundAPause()
    {
        QFETCH(bool, beforePause);
        Rig rig;
        rig.mic->speed = 20; // the queue (about 11 s at 48 kHz) fills in half a second
        std::atomic<bool> armed = beforePause;
        std::atomic<bool> held = false;
        CaptureEvents events = rig.log.events();
        events.onLevels = [&, inner = events.onLevels](float m, float s) {
            inner(m, s);
            if (!armed.exchange(false))
                return;
            waitForDelivery(*rig.mic, 800'000);
            rig.mic->stalled = true;
            waitForStall(*rig.mic);
            held = true;
        };
        rig.make();
        rig.session->start(rig.dir(), 600'000, CaptureSource::mic, events);

        qint64 expected = 0; // 16 kHz samples
        if (beforePause) {
            QTRY_VERIFY_WITH_TIMEOUT(held.load(), 15'000);
            rig.session->pause();
            rig.session->stop();
            QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);
            expected = rig.mic->deliveredFrames / 3;
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(rig.log.pcmBytes() >= 500 * bytesPerMs, 10'000);
            const qsizetype levelsBefore = rig.log.levels().size();
            rig.session->pause();
            QTRY_VERIFY_WITH_TIMEOUT(rig.log.levels().mid(levelsBefore).contains(qMakePair(0.0f, 0.0f)), 5000);
            expected = rig.log.pcmBytes() / 2;
            armed = true;
            QTRY_VERIFY_WITH_TIMEOUT(held.load(), 15'000);
            rig.session->resume();
            QVERIFY(rig.ticks(3));
            rig.session->stop();
            QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);
        }
        const qint64 written = rig.log.pcmBytes() / 2;
        QVERIFY2(std::abs(written - expected) <= 16,
                 qPrintable(u"%1 written, %2 expected"_qs.arg(written).arg(expected)));
        const QString missed = u"The computer was too busy and some audio was missed; the missed part is left silent."_qs;
        // A loaded machine can also overflow the queue on its own before the pause
        // (the source runs at 20 times real time): only this error may be told.
        const QStringList errors = rig.log.errors();
        QCOMPARE(errors.count(missed), errors.size());
        if (beforePause)
            QVERIFY(!errors.isEmpty());
    }

    void startFailures_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("micFails");
        QTest::addColumn<bool>("systemFails");
        QTest::addColumn<bool>("folderIsFile");
        QTest::addColumn<bool>("codecMissing");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("records");

        QTest::newRow("mic fails, computer audio goes on")
            << int(CaptureSource::both) << true << false << false << false << u"Mic broken. Recording the remaining source only."_qs << true;
        QTest::newRow("computer audio fails, mic goes on")
            << int(CaptureSource::both) << false << true << false << false << u"Tap refused. Recording the remaining source only."_qs << true;
        QTest::newRow("mic only, mic fails") << int(CaptureSource::mic) << true << false << false << false
                                             << u"Couldn't start recording: Mic broken."_qs << false;
        QTest::newRow("both fail") << int(CaptureSource::both) << true << true << false << false
                                   << u"Couldn't start recording: Mic broken. Tap refused."_qs << false;
        QTest::newRow("no folder") << int(CaptureSource::mic) << false << false << true << false
                                   << u"Couldn't start recording: Couldn't create the recording folder"_qs << false;
        // Without the codec module nothing starts: no folder, no device opened.
        QTest::newRow("no codec module")
            << int(CaptureSource::both) << false << false << false << true
            << u"Couldn't start recording: Couldn't load the audio encoder that recording needs "
               "(libostrel-codec-gone.so: cannot open shared object file: No such file or directory)"_qs
            << false;
    }

    void startFailures()
    {
        QFETCH(int, source);
        QFETCH(bool, micFails);
        QFETCH(bool, systemFails);
        QFETCH(bool, folderIsFile);
        QFETCH(bool, codecMissing);
        QFETCH(QString, error);
        QFETCH(bool, records);

        const QString codec = CodecModule::fileName();
        const auto restore = qScopeGuard([codec] { CodecModule::setFileName(codec); });
        if (codecMissing)
            CodecModule::setFileName(u"libostrel-codec-gone.so"_qs);
        Rig rig;
        if (micFails)
            rig.mic->failStart = CaptureError{u"Mic broken."_qs};
        if (systemFails)
            rig.system->failStart = CaptureError{u"Tap refused."_qs};
        if (folderIsFile) {
            QFile file(rig.dir());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        rig.start(CaptureSource(source));
        if (records) {
            QTRY_VERIFY_WITH_TIMEOUT(rig.log.pcmBytes() >= 300 * bytesPerMs, 5000);
            rig.session->stop();
        }
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);
        QCOMPARE(rig.log.errors(), QStringList{error});
        QCOMPARE(rig.log.order().first(), u"error"_qs);

        if (!records) {
            QCOMPARE(rig.log.pcmBytes(), 0);
            // A writer was made when the folder was there: its empty chunk 0 is reported.
            const bool noWriter = folderIsFile || codecMissing;
            const QList<CaptureLog::Chunk> expected =
                noWriter ? QList<CaptureLog::Chunk>{} : QList<CaptureLog::Chunk>{{0, 0, 0}};
            QCOMPARE(rig.log.chunks(), expected);
            QCOMPARE(rig.log.order().last(), u"stopped"_qs);
            if (codecMissing) {
                QVERIFY(!QFileInfo::exists(rig.dir()));
                QCOMPARE(rig.mic->starts.load() + rig.system->starts.load(), 0);
            }
        } else {
            // The source that started is the watched one, and a failed
            // microphone is never restarted by the watchdog.
            QVERIFY(totalMs(rig.log.chunks()) >= 300);
            QCOMPARE(rig.mic->kicks.load(), 0);
        }
    }

    // NaN and infinities from a device count as single silent samples: they
    // neither blank the meters nor smear through the filter into live text,
    // and the files stay decodable.
    void nonFiniteSamplesAreSilence()
    {
        Rig rig;
        rig.mic->signal = FakeAudioSource::Signal::sineWithNaN;
        rig.system->signal = FakeAudioSource::Signal::sineWithInfinity;
        rig.start(CaptureSource::both);
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.pcmBytes() >= 1000 * bytesPerMs, 5000);
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);

        float micPeak = 0, systemPeak = 0;
        for (const auto &[m, s] : rig.log.levels()) {
            QVERIFY(m >= 0.0f && m <= 1.0f && s >= 0.0f && s <= 1.0f);
            micPeak = std::max(micPeak, m);
            systemPeak = std::max(systemPeak, s);
        }
        QVERIFY2(micPeak > 0.8f && systemPeak > 0.7f, qPrintable(u"%1 %2"_qs.arg(micPeak).arg(systemPeak)));

        const QByteArray pcm = rig.log.pcm();
        const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
        qsizetype railed = 0;
        for (qsizetype i = 0; i < pcm.size() / 2; ++i)
            railed += std::abs(samples[i]) >= 32767 || samples[i] == 0;
        QVERIFY2(railed < pcm.size() / 2 / 100, qPrintable(QString::number(railed)));

        const AudioFiles::Decoded d = AudioFiles::decode(rig.file(0));
        QVERIFY(d.error.isEmpty());
        for (float x : d.samples)
            QVERIFY(std::isfinite(x));
    }

    // Computer audio delivers nothing: after 0.5 s of lag the microphone is
    // let through alone instead of holding the whole recording back.
    void stalledSourceDoesNotHoldTheOther()
    {
        Rig rig;
        rig.system->stalled = true;
        rig.start(CaptureSource::both);
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.pcmBytes() >= 1000 * bytesPerMs, 5000);
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);
        for (const auto &[m, s] : rig.log.levels())
            QCOMPARE(s, 0.0f);
    }

    // A full disk fails every tick; each kind of failure is told once, the
    // recording goes on and keeps the chunk written before.
    void writeFailureToldOncePerKind()
    {
        Rig rig;
        QVERIFY(QDir().mkpath(rig.dir()));
        QVERIFY(QFile::link(u"/dev/full"_qs, rig.file(1)));
        rig.start(CaptureSource::both, 500);
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.pcmBytes() >= 2000 * bytesPerMs, 10'000);
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);

        const QStringList errors = rig.log.errors();
        QVERIFY(errors.contains(u"A problem occurred while recording: The disk is full, so the recording file couldn't be written."_qs));
        QCOMPARE(QSet<QString>(errors.begin(), errors.end()).size(), errors.size());

        const QList<CaptureLog::Chunk> chunks = rig.log.chunks();
        QCOMPARE(chunks.size(), 2);
        QCOMPARE(chunks[0], (CaptureLog::Chunk{0, QFileInfo(rig.file(0)).size(), 512}));
        QCOMPARE(AudioFiles::decode(rig.file(0)).durationMs(), qint64(512));
        QCOMPARE(chunks[1].bytes, qint64(0));
    }

    // Once writing works again for a while after a failure, the owner is told the
    // problem is over (once), so that its warning can go.
    void writeRecoveryIsTold()
    {
        // The first chunk cannot be forced to disk; every later one can.
        static std::atomic<int> failures;
        failures = 1;
        const AacChunkWriter::FileCalls real = AacChunkWriter::fileCalls;
        const auto restore = qScopeGuard([real] { AacChunkWriter::fileCalls = real; });
        AacChunkWriter::fileCalls.sync = [](int fd) {
            if (failures.fetch_sub(1) <= 0)
                return ::fdatasync(fd);
            errno = EIO;
            return -1;
        };
        Rig rig;
        rig.mic->speed = 20;
        rig.start(CaptureSource::mic, 500);
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.order().contains(u"recovered"_qs), 10'000);
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);

        const QStringList order = rig.log.order();
        QCOMPARE(order.count(u"recovered"_qs), 1);
        QVERIFY(order.indexOf(u"error"_qs) >= 0 && order.indexOf(u"error"_qs) < order.indexOf(u"recovered"_qs));
        QVERIFY(rig.log.pcmBytes() >= 10'000 * bytesPerMs);
    }

    // At the stop every sample the sources delivered is written: the one that
    // ran ahead of a lagging one is not cut short, the lagging one counts as
    // silence. Likewise when the capture thread falls so far behind that a
    // source's queue overflows, while recording or just as it stops: the lost
    // stretch becomes silence of its length (the timeline stays true) and the
    // user is told.
    void everyDeliveredSampleIsWritten_data()
    {
        QTest::addColumn<int>("overflow");
        QTest::newRow("computer audio lags at the stop") << int(Overflow::none);
        QTest::newRow("capture thread stalls, the queue overflows") << int(Overflow::whileRunning);
        QTest::newRow("the queue overflows as the sources stop") << int(Overflow::atTheStop);
    }

    void everyDeliveredSampleIsWritten()
    {
        QFETCH(int, overflow);
        const auto kind = Overflow(overflow);
        Rig rig;
        rig.system->stalled = true;
        CaptureEvents events = rig.log.events();
        std::atomic<bool> stalledOnce = false;
        // 20 times real time: the queue (about 11 s at 48 kHz) fills in half a
        // second while the capture thread is held, and 800'000 frames overfill it.
        if (kind != Overflow::none)
            rig.mic->speed = 20;
        if (kind == Overflow::whileRunning) {
            events.onLevels = [&, inner = events.onLevels](float m, float s) {
                inner(m, s);
                if (!stalledOnce.exchange(true))
                    waitForDelivery(*rig.mic, 800'000);
            };
        }
        if (kind == Overflow::atTheStop)
            rig.micDeliversAtStop = 800'000;
        rig.make();
        rig.session->start(rig.dir(), 600'000, CaptureSource::both, events);
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.pcmBytes() >= (kind == Overflow::whileRunning ? 40'000 : 1500) * bytesPerMs,
                                 10'000);
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);

        const qint64 written = rig.log.pcmBytes() / 2;
        const qint64 delivered = rig.mic->deliveredFrames / 3; // 48 kHz to 16 kHz
        QVERIFY2(std::abs(written - delivered) <= 16, qPrintable(u"%1 written, %2 delivered"_qs.arg(written).arg(delivered)));
        const QString missed = u"The computer was too busy and some audio was missed; the missed part is left silent."_qs;
        // A loaded machine can overflow the queue again after the told error
        // has re-armed (10 s of clean audio pass in half a second at 20 times
        // real time): every error must be this one, and at least one is told.
        const QStringList errors = rig.log.errors();
        QCOMPARE(errors.isEmpty(), kind == Overflow::none);
        QCOMPARE(errors.count(missed), errors.size());
        const qint64 pcmMs = rig.log.pcmBytes() / bytesPerMs;
        QVERIFY(totalMs(rig.log.chunks()) >= pcmMs);
    }

    // A write that fails after the whole mix went in (a full disk here) still
    // moves the recording position on: a gap closed at the stop ends where
    // the audio ends, not where the disk filled up.
    void writeFailureKeepsThePosition()
    {
        Rig rig;
        rig.signals.lid = true;
        rig.mic->signal = FakeAudioSource::Signal::silence;
        QVERIFY(QDir().mkpath(rig.dir()));
        QVERIFY(QFile::link(u"/dev/full"_qs, rig.file(1)));
        rig.start(CaptureSource::mic, 500);
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.pcmBytes() >= 1500 * bytesPerMs, 10'000);
        rig.clockOffset += 4000;
        QTRY_VERIFY_WITH_TIMEOUT(!rig.log.inputs().isEmpty(), 2000);
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);

        const QList<InputWatch::Event> inputs = rig.log.inputs();
        QCOMPARE(inputs.size(), 2);
        QCOMPARE(inputs[1].kind, Kind::closed);
        const qint64 pcmMs = rig.log.pcmBytes() / bytesPerMs;
        QVERIFY2(std::abs(*inputs[1].gap.endMs - pcmMs) <= 1,
                 qPrintable(u"gap ends at %1, audio at %2"_qs.arg(*inputs[1].gap.endMs).arg(pcmMs)));
    }

    // The whole sound server goes: neither source delivers. Both are reported
    // lost, each with its own stored gap, and the microphone's gap does not claim
    // that computer audio was heard meanwhile.
    void wholeSoundServerGone()
    {
        Rig rig;
        rig.start(CaptureSource::both);
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.pcmBytes() >= 500 * bytesPerMs, 5000);
        rig.mic->stalled = true;
        rig.system->stalled = true;
        for (int i = 0; i < 4; ++i) { // 32 s, in steps no tick takes for a sleep
            rig.clockOffset += 8000;
            QVERIFY(rig.ticks(2));
        }
        QTRY_VERIFY_WITH_TIMEOUT(rig.log.inputs().size() >= 2, 3000);
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);

        QList<InputGap> gaps;
        for (const InputWatch::Event &event : rig.log.inputs())
            gaps = noteGap(gaps, event);
        QCOMPARE(gaps.size(), 2);
        QCOMPARE(gaps[0].source, u"mic"_qs);
        QCOMPARE(gaps[1].source, u"system"_qs);
        for (const InputGap &gap : gaps) {
            QCOMPARE(gap.reason, u"stalled"_qs);
            QVERIFY(gap.endMs);
            QVERIFY(!gap.otherHeard);
        }
        QCOMPARE(rig.log.inputs().at(0).kind, Kind::lost);
        QCOMPARE(rig.log.inputs().at(1).kind, Kind::lost);
    }

    // A microphone that never delivers is restarted 5 s after its quiet time
    // ran out, then after 10 s; a sleep resets the schedule instead of
    // restarting at once, and is reported.
    void microphoneWatchdog()
    {
        Rig rig;
        rig.mic->stalled = true;
        rig.start(CaptureSource::mic);
        QVERIFY(rig.ticks(3));
        QCOMPARE(rig.mic->kicks.load(), 0);

        rig.clockOffset += 9000;
        QTRY_COMPARE_WITH_TIMEOUT(rig.mic->kicks.load(), 1, 2000);
        rig.clockOffset += 9000; // next one due 10 s after the first
        QVERIFY(rig.ticks(4));
        QCOMPARE(rig.mic->kicks.load(), 1);
        rig.clockOffset += 1500;
        QTRY_COMPARE_WITH_TIMEOUT(rig.mic->kicks.load(), 2, 2000);

        rig.clockOffset += 60'000;
        QTRY_VERIFY_WITH_TIMEOUT(!rig.log.inputs().isEmpty(), 2000);
        QCOMPARE(rig.log.inputs().first().kind, Kind::slept);
        QVERIFY(rig.ticks(4));
        QCOMPARE(rig.mic->kicks.load(), 2);

        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);
    }

    // With the lid closed the watchdog rests and the quiet microphone becomes a
    // "lid" gap, closed at the stop.
    void closedLidRestsTheWatchdog()
    {
        Rig rig;
        rig.signals.lid = true;
        rig.mic->signal = FakeAudioSource::Signal::silence;
        rig.start(CaptureSource::mic);
        QVERIFY(rig.ticks(3));
        rig.clockOffset += 9000;
        QTRY_VERIFY_WITH_TIMEOUT(!rig.log.inputs().isEmpty(), 2000);
        QVERIFY(rig.ticks(3));
        rig.session->stop();
        QTRY_COMPARE_WITH_TIMEOUT(rig.log.stopped(), 1, 5000);

        QCOMPARE(rig.mic->kicks.load(), 0);
        const QList<InputWatch::Event> inputs = rig.log.inputs();
        QCOMPARE(inputs.size(), 2);
        QCOMPARE(inputs[0].kind, Kind::lost);
        QCOMPARE(inputs[0].gap.reason, u"lid"_qs);
        QCOMPARE(inputs[1].kind, Kind::closed);
        QVERIFY(inputs[1].gap.endMs.has_value());
        const QStringList order = rig.log.order();
        QCOMPARE(order.mid(order.size() - 3), (QStringList{u"input"_qs, u"chunk"_qs, u"stopped"_qs}));
    }
};

OSTREL_TEST(CaptureSessionTest)
#include "CaptureSessionTest.moc"
