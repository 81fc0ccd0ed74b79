#pragma once

#include "audio/capture/AacChunkWriter.h"
#include "audio/dsp/AudioMixer.h"
#include "audio/capture/AudioSource.h"
#include "audio/capture/CaptureEvents.h"
#include "audio/capture/CaptureSession.h"
#include "audio/capture/CaptureSource.h"
#include "audio/gaps/InputWatch.h"
#include "audio/dsp/MonoResampler.h"
#include "audio/capture/SourceInbox.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>

class SystemSignals;

// The state of CaptureSession. Lives on "notes.capture"; every member function
// runs there (the session queues calls to it), except the source handlers,
// which only push into the inboxes.
class CaptureEngine : public QObject
{
public:
    CaptureEngine(CaptureSession::SourceFactory makeSource, SystemSignals *systemSignals, CaptureSession::Clock clock);
    ~CaptureEngine() override;

    void start(const QString &dir, qint64 chunkMillis, CaptureSource source, CaptureEvents events);
    void pause();
    void resume();
    void stop();
    // The owner is going away: end a running recording without any callback.
    void shutdown();

private:
    static constexpr qint64 watchdogQuietMs = 5000;
    static constexpr qint64 watchdogMaxWaitMs = 60'000;
    static constexpr qint64 sleepResetMs = 10'000;
    static constexpr qint64 lidEveryMs = 1000;
    static constexpr qint64 errorRearmMs = 10'000;

    struct Input
    {
        std::unique_ptr<AudioSource> source;
        SourceInbox inbox;
        MonoResampler resampler;
        float level = 0.0f;
        // Watchdog: a started source that delivers no block for a while is kicked.
        bool on = false;
        qint64 bufferAt = 0;
        qint64 kickAt = 0;
        qint64 kickWait = watchdogQuietMs;
    };

    Input &input(AudioMixer::Source source) { return m_inputs[source == AudioMixer::Source::mic ? 0 : 1]; }
    qint64 positionMs() const { return m_written * 1000 / AudioMixer::sampleRate; }
    qint64 now() const { return m_clock(); }

    void failStart(const QString &description);
    void takeBlocks();
    void feed(AudioMixer::Source source, const SourceInbox::Block &block);
    void feedLost(AudioMixer::Source source, qint64 frames, int sampleRate);
    void feedSilence(AudioMixer::Source source, qint64 frames, int sampleRate);
    // Silence for what each inbox dropped after its last block (pause and stop).
    void feedLostAtEnd();
    void tick();
    void write(const std::vector<float> &mix);
    void reportOnce(const QString &key, const QString &message);
    void watchInput();
    void watchdog(AudioMixer::Source source, qint64 t);
    void rearmWatchdog(Input &in, qint64 t);
    void reportWriteError(const WriterError &error);
    void scheduleTick();
    void finish();
    void stopSources();

    CaptureSession::Clock m_clock;
    SystemSignals *m_systemSignals;
    std::array<Input, 2> m_inputs;
    QTimer m_timer;
    QElapsedTimer m_pace; // monotonic: ticks are due at m_ticks * 100 ms from the start
    qint64 m_ticks = 0;

    AudioMixer m_mixer;
    std::unique_ptr<AacChunkWriter> m_writer;
    CaptureEvents m_events;
    bool m_running = false;
    bool m_paused = false;
    std::optional<InputWatch> m_watch;
    qint64 m_written = 0; // 16 kHz samples written into the recording
    bool m_lidClosed = false;
    qint64 m_lidCheckedAt = 0;
    qint64 m_tickedAt = 0;

    QSet<QString> m_reportedErrors; // failures already told during this recording
    qint64 m_cleanMs = 0;           // audio written without failure since the last one
    bool m_writeFailing = false;    // a write failure was told and writing has not recovered

    std::vector<float> m_resampled;
};
