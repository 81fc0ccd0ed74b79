#pragma once

#include "audio/dsp/AudioMixer.h"
#include "audio/capture/AudioSource.h"
#include "audio/capture/CaptureEvents.h"
#include "audio/capture/CaptureSource.h"
#include "system/SystemSignals.h"

#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class CaptureEngine;

// Runs one recording at a time: starts the chosen sources, resamples each to
// 16 kHz mono, mixes them every 100 ms, writes the mix as AAC chunk files into
// the recording's folder, and reports chunks, live PCM, levels, errors, input
// gaps and the end through CaptureEvents. It also watches the input and
// restarts a microphone that went silent.
//
// Thread rule: all state lives on the session's own thread "notes.capture".
// start/pause/resume/stop may be called from any thread; they queue their work
// there in call order, return at once and report only through the events.
// The owner reuses one session for every recording.
class CaptureSession
{
public:
    // Makes the source for `mic` or `system`; called twice, at construction.
    using SourceFactory = std::function<std::unique_ptr<AudioSource>(AudioMixer::Source)>;
    // Milliseconds of a clock that never jumps and counts suspend time.
    using Clock = std::function<qint64()>;

    // `systemSignals` (lid state; may be null: lid open) must outlive the
    // session and be callable from the capture thread. `clock` defaults to
    // CaptureClock::nowMs. The application's composition root makes the
    // production session (PulseAudio sources, logind's lid state).
    explicit CaptureSession(SourceFactory makeSource, SystemSignals *systemSignals = nullptr, Clock clock = {});
    // Ends a running recording without reporting it (the owner should stop
    // first): the chunk being written is closed with whole frames only.
    ~CaptureSession();

    CaptureSession(const CaptureSession &) = delete;
    CaptureSession &operator=(const CaptureSession &) = delete;

    static constexpr int tickMs = 100;

    // Ignored while a recording runs (its callbacks are never called).
    void start(const QString &dir, qint64 chunkMillis, CaptureSource source, CaptureEvents events);
    void pause();
    void resume();
    // The sources stop, then the last tick writes everything they delivered;
    // then a gap still open, the last chunk and onStopped.
    void stop();

private:
    QThread m_thread;
    CaptureEngine *m_engine = nullptr;
};
