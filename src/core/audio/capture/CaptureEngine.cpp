#include "audio/capture/CaptureEngine.h"

#include "audio/capture/CaptureClock.h"
#include "audio/dsp/Samples.h"
#include "system/SystemSignals.h"
#include "text/Lang.h"

#include <QStringList>

using Source = AudioMixer::Source;

namespace {

constexpr std::array<Source, 2> bothSources{Source::mic, Source::system};

// A callback the owner cleared counts as a no-op, as if left at its default.
CaptureEvents filledIn(CaptureEvents events)
{
    const CaptureEvents noOps;
    if (!events.onChunkClosed)
        events.onChunkClosed = noOps.onChunkClosed;
    if (!events.onPcm)
        events.onPcm = noOps.onPcm;
    if (!events.onLevels)
        events.onLevels = noOps.onLevels;
    if (!events.onError)
        events.onError = noOps.onError;
    if (!events.onWriteRecovered)
        events.onWriteRecovered = noOps.onWriteRecovered;
    if (!events.onInput)
        events.onInput = noOps.onInput;
    if (!events.onStopped)
        events.onStopped = noOps.onStopped;
    return events;
}

} // namespace

CaptureEngine::CaptureEngine(CaptureSession::SourceFactory makeSource, SystemSignals *systemSignals,
                             CaptureSession::Clock clock)
    : m_clock(clock ? std::move(clock) : CaptureSession::Clock(&CaptureClock::nowMs))
    , m_systemSignals(systemSignals)
    , m_timer(this)
{
    for (Source source : bothSources)
        input(source).source = makeSource ? makeSource(source) : nullptr;
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        tick();
        if (m_running)
            scheduleTick();
    });
}

CaptureEngine::~CaptureEngine() = default;

void CaptureEngine::start(const QString &dir, qint64 chunkMillis, CaptureSource source, CaptureEvents events)
{
    if (m_running)
        return;
    m_events = filledIn(std::move(events));
    QSet<Source> requested;
    if (capturesMic(source))
        requested.insert(Source::mic);
    if (capturesSystem(source))
        requested.insert(Source::system);
    m_mixer = AudioMixer(requested);
    m_paused = false;
    m_reportedErrors.clear();
    m_cleanMs = 0;
    m_writeFailing = false;

    WriterError writerError;
    m_writer = AacChunkWriter::create(
        dir, chunkMillis,
        [this](int seq, qint64 bytes, qint64 durationMs) { m_events.onChunkClosed(seq, bytes, durationMs); },
        &writerError);
    if (!m_writer) {
        failStart(writerError.message());
        return;
    }
    m_writer->onPcm = [this](const QByteArray &pcm) { m_events.onPcm(pcm); };
    m_running = true;

    QSet<Source> started;
    QStringList failures;
    for (Source s : bothSources) {
        if (!requested.contains(s))
            continue;
        Input &in = input(s);
        in.inbox.clear();
        in.level = 0.0f;
        std::optional<CaptureError> error;
        if (!in.source) {
            error = CaptureError{s == Source::mic
                                     ? T(QStringLiteral("마이크를 쓸 수 없습니다."), QStringLiteral("Can't use the mic."))
                                     : T(QStringLiteral("컴퓨터 소리를 받을 수 없습니다."), QStringLiteral("Can't capture computer audio."))};
        } else {
            SourceInbox *inbox = &in.inbox;
            CaptureSession::Clock clock = m_clock;
            // Runs on the source's thread: stamp and copy, nothing else.
            error = in.source->start([inbox, clock](const float *mono, qsizetype frames, int sampleRate) {
                inbox->push(mono, frames, sampleRate, clock());
            });
        }
        if (error)
            failures << error->message();
        else
            started.insert(s);
    }
    if (started.isEmpty()) {
        failStart(failures.join(QLatin1Char(' ')));
        return;
    }

    m_mixer = AudioMixer(started);
    const qint64 t = now();
    m_written = 0;
    for (Source s : bothSources) {
        Input &in = input(s);
        in.on = started.contains(s);
        in.bufferAt = t;
        rearmWatchdog(in, t);
    }
    m_tickedAt = t;
    m_lidClosed = m_systemSignals && m_systemSignals->lidClosed();
    m_lidCheckedAt = t;
    const bool both = input(Source::mic).on && input(Source::system).on;
    m_watch.emplace(input(Source::mic).on ? Source::mic : Source::system, t, both);
    if (!failures.isEmpty())
        m_events.onError(failures.first()
                         + T(QStringLiteral(" 남은 소리만 녹음합니다."), QStringLiteral(" Recording the remaining source only.")));
    m_ticks = 0;
    m_pace.start();
    scheduleTick();
}

void CaptureEngine::failStart(const QString &description)
{
    m_events.onError(T(QStringLiteral("녹음을 시작하지 못했습니다: "), QStringLiteral("Couldn't start recording: ")) + description);
    m_running = false;
    finish();
}

// Ticks are due every 1600 samples of the 16 kHz stream, counted from the
// start, so a late tick does not push every later one back.
void CaptureEngine::scheduleTick()
{
    ++m_ticks;
    qint64 due = m_ticks * CaptureSession::tickMs;
    const qint64 elapsed = m_pace.elapsed();
    if (elapsed - due > 10 * CaptureSession::tickMs) {
        // Far behind (the thread was starved): start counting again from now
        // instead of firing a burst of catch-up ticks.
        m_pace.restart();
        m_ticks = 1;
        due = CaptureSession::tickMs;
        m_timer.start(int(due));
        return;
    }
    m_timer.start(int(std::max<qint64>(0, due - elapsed)));
}

void CaptureEngine::takeBlocks()
{
    for (Source s : bothSources) {
        for (const SourceInbox::Block &block : input(s).inbox.take())
            feed(s, block);
    }
}

void CaptureEngine::feed(Source source, const SourceInbox::Block &block)
{
    input(source).bufferAt = block.atMs;
    if (!m_running || m_paused)
        return;

    if (block.lostBefore > 0)
        feedLost(source, block.lostBefore, block.sampleRate);
    scrubNonFinite(block.samples);
    Input &in = input(source);
    in.resampler.convert(block.samples, double(block.sampleRate), m_resampled);
    const float level = audioLevel(m_resampled);
    in.level = std::max(in.level, level);
    m_mixer.feed(source, m_resampled);
    if (m_watch)
        m_watch->heard(source, level, block.atMs, positionMs());
}

// The capture thread fell so far behind that the inbox overflowed: silence of
// the lost length keeps this source in step with the other and with the clock,
// and the user learns that audio is missing.
void CaptureEngine::feedLost(Source source, qint64 frames, int sampleRate)
{
    feedSilence(source, frames, sampleRate);
    reportOnce(QStringLiteral("lost"),
               T(QStringLiteral("컴퓨터가 바빠 소리 일부를 놓쳤습니다. 놓친 부분은 무음으로 남습니다."),
                 QStringLiteral("The computer was too busy and some audio was missed; the missed part is left silent.")));
}

void CaptureEngine::feedSilence(Source source, qint64 frames, int sampleRate)
{
    Input &in = input(source);
    const std::vector<float> silence(size_t(frames), 0.0f);
    in.resampler.convert(silence, double(sampleRate), m_resampled);
    m_mixer.feed(source, m_resampled);
}

void CaptureEngine::tick()
{
    takeBlocks();
    if (!m_running)
        return;
    Input &mic = input(Source::mic);
    Input &system = input(Source::system);
    if (m_paused)
        m_events.onLevels(0.0f, 0.0f);
    else
        m_events.onLevels(mic.level, system.level);
    mic.level = 0.0f;
    system.level = 0.0f;

    watchInput();

    if (m_paused || !m_writer)
        return;
    write(m_mixer.drain());
}

// The writer takes in the whole mix even when writing it to disk fails (the
// live PCM has it, and the encoder went on), so the recording position moves
// by all of it: marks and gaps stay on the audio's own timeline.
void CaptureEngine::write(const std::vector<float> &mix)
{
    if (mix.empty())
        return;
    const std::optional<WriterError> failed = m_writer->append(mix);
    m_written += qint64(mix.size());
    if (failed) {
        reportWriteError(*failed);
        return;
    }
    m_cleanMs += qint64(mix.size()) * 1000 / AudioMixer::sampleRate;
    if (m_cleanMs >= errorRearmMs) {
        m_reportedErrors.clear();
        if (std::exchange(m_writeFailing, false))
            m_events.onWriteRecovered();
    }
}

// A failing disk fails every tick: each kind of failure is told once, and told
// again only after writing has gone well for a while.
void CaptureEngine::reportWriteError(const WriterError &error)
{
    m_cleanMs = 0;
    m_writeFailing = true;
    reportOnce(error.message(),
               T(QStringLiteral("녹음 중 문제가 생겼습니다: "), QStringLiteral("A problem occurred while recording: "))
                   + error.message());
}

void CaptureEngine::reportOnce(const QString &key, const QString &message)
{
    if (m_reportedErrors.contains(key))
        return;
    m_reportedErrors.insert(key);
    m_events.onError(message);
}

void CaptureEngine::watchInput()
{
    const qint64 t = now();
    if (t - m_lidCheckedAt >= lidEveryMs) {
        m_lidClosed = m_systemSignals && m_systemSignals->lidClosed();
        m_lidCheckedAt = t;
    }
    if (t - m_tickedAt > sleepResetMs) {
        // The ticks stopped (the computer slept): the sources get a fresh
        // schedule instead of an immediate restart.
        for (Source s : bothSources) {
            input(s).bufferAt = t;
            rearmWatchdog(input(s), t);
        }
    }
    m_tickedAt = t;

    if (m_watch) {
        const QList<InputWatch::Event> events = m_watch->tick(t, positionMs(), m_lidClosed, m_paused);
        for (const InputWatch::Event &event : events)
            m_events.onInput(event);
    }

    // A closed lid switches the built-in microphone off: its watchdog rests.
    if (!m_lidClosed)
        watchdog(Source::mic, t);
    watchdog(Source::system, t);
}

// Either source can stall (a device that hangs, a stream that never recovered
// on its own): it is kicked once it has been quiet for a while, then at
// doubling waits.
void CaptureEngine::watchdog(Source source, qint64 t)
{
    Input &in = input(source);
    if (!in.on)
        return;
    if (t - in.bufferAt < watchdogQuietMs) {
        rearmWatchdog(in, t);
    } else if (t >= in.kickAt) {
        if (in.source)
            in.source->kick();
        in.kickWait = std::min(2 * in.kickWait, watchdogMaxWaitMs);
        in.kickAt = t + in.kickWait;
    }
}

void CaptureEngine::rearmWatchdog(Input &in, qint64 t)
{
    in.kickWait = watchdogQuietMs;
    in.kickAt = t + watchdogQuietMs;
}

// What came before the pause is kept whole. Audio dropped just before it, after
// the last block an inbox took, has no block left that will carry its length
// into the recording (the next one arrives during the pause and is dropped):
// its silence goes in here, so the timeline keeps the length the user heard.
void CaptureEngine::pause()
{
    if (!m_running)
        return;
    tick();
    if (m_writer) {
        feedLostAtEnd();
        write(m_mixer.drainAll());
    }
    m_paused = true;
    m_mixer.clear();
}

void CaptureEngine::resume()
{
    if (!m_running)
        return;
    takeBlocks(); // delivered during the pause: dropped
    // So is what was queued since, and any length dropped during the pause,
    // which the next block would otherwise carry in as silence.
    for (Source s : bothSources)
        input(s).inbox.clear();
    m_mixer.clear();
    m_paused = false;
}

void CaptureEngine::feedLostAtEnd()
{
    for (Source s : bothSources) {
        if (const SourceInbox::Lost lost = input(s).inbox.takeLost(); lost.frames > 0)
            feedLost(s, lost.frames, lost.sampleRate);
    }
}

// The sources stop first, so that every block they delivered is in the inboxes;
// then the last tick, and the mixer gives out all it holds: a source that lagged
// the other is padded with silence instead of cutting the other one short.
// Blocks dropped after the last one an inbox took have no later block left to
// carry their length: that silence is added here.
void CaptureEngine::stop()
{
    if (!m_running)
        return;
    const bool paused = m_paused;
    for (Source s : bothSources) {
        if (AudioSource *source = input(s).source.get())
            source->stop();
    }
    tick();
    if (!paused && m_writer) {
        feedLostAtEnd();
        for (Source s : bothSources) {
            Input &in = input(s);
            if (in.on && in.resampler.inputRate() > 0)
                feedSilence(s, in.resampler.lookahead(), in.resampler.inputRate());
        }
        write(m_mixer.drainAll());
    }
    m_running = false;
    finish();
}

void CaptureEngine::finish()
{
    m_timer.stop();
    if (m_watch) {
        for (const InputGap &gap : m_watch->finish(now(), positionMs()))
            m_events.onInput(InputWatch::Event{InputWatch::Event::Kind::closed, gap});
        m_watch.reset();
    }
    if (m_writer) {
        if (std::optional<WriterError> failed = m_writer->finish())
            reportWriteError(*failed);
        m_writer.reset();
    }
    const CaptureEvents ended = std::exchange(m_events, CaptureEvents());
    ended.onStopped();
    stopSources();
}

void CaptureEngine::stopSources()
{
    for (Source s : bothSources) {
        Input &in = input(s);
        if (in.source)
            in.source->stop();
        in.inbox.clear();
        in.level = 0.0f;
        in.on = false;
    }
}

void CaptureEngine::shutdown()
{
    if (!m_running)
        return;
    m_running = false;
    m_events = CaptureEvents();
    m_timer.stop();
    m_watch.reset();
    if (m_writer) {
        m_writer->finish();
        m_writer.reset();
    }
    stopSources();
}
