#pragma once

#include "audio/capture/AudioSource.h"

#include <QString>

#include <pulse/pulseaudio.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

// A PulseAudio record stream on the default source or on the monitor of the
// default sink, folded to mono and handed to the handler. Behind MicCapture and
// SystemAudioCapture.
//
// It reopens itself when the stream is lost or the relevant default device
// changes, and when kicked: one restart series at a time, an attempt at once and
// then every retry delay (2 s). After `maxAttempts` the series does not end: it
// goes on at the retry delay until an open succeeds or the recorder is stopped,
// so a sound server that comes back after any absence is picked up again (a new
// connection reads the default devices afresh). A change during a series begins
// the series again instead of starting a second one beside it. After a failed
// start nothing is followed and nothing stays connected; only a kick (or a new
// start) tries again.
//
// Threads: start, stop and kick are called from the owner's thread (never from
// the handler). Everything else, the handler included, runs on the libpulse
// mainloop thread; all state is guarded by the mainloop lock.
class PulseRecorder : public AudioSource
{
public:
    enum class Device { defaultSource, defaultSinkMonitor };

    // Where an open failed, with the PulseAudio error code (0 when there is none).
    enum class Step { connect, noDevice, badFormat, prepare, start };
    struct Failure
    {
        Step step;
        int error;
    };
    using Describe = std::function<CaptureError(const Failure &)>;

    static constexpr int maxAttempts = 31; // the series; later attempts keep its last wait
    static constexpr qsizetype foldFrames = 2048; // most frames handed on per handler call

    // Folds a block peeked from a stream to mono and hands it on in pieces of
    // at most `foldFrames`, through `scratch` (that many floats). Without data
    // (a hole the server reports in the stream) silence of the block's length
    // is handed on, so the source keeps its place on the timeline. Allocates
    // nothing: it runs in the stream's read callback.
    static void foldAndHandOn(const void *data, size_t bytes, int channels, int rate, float *scratch,
                              const Handler &handler);

    // `ko` / `en` followed by the sound server's error number and where to look.
    static QString withServerHint(const QString &ko, const QString &en, int error);

    PulseRecorder(Device device, QString streamName, Describe describe, int retryDelayMs = 2000);
    ~PulseRecorder() override;

    std::optional<CaptureError> start(Handler handler) override;
    void stop() override;
    void kick() override;

    // Observation, for tests: opens tried by restart series since start, whether
    // a series is under way, and the source and rate being recorded ("" and 0
    // while nothing is open).
    int restartAttempts() const;
    bool isRestarting() const;
    QString deviceName() const;
    int sampleRate() const;

private:
    void beginOpen();
    void requestServerInfo();
    void noteDevice(const char *name, const pa_sample_spec &spec, const pa_channel_map &map, bool isMonitor);
    void deviceListEnded(int eol);
    void openStream();
    void succeed();
    void fail(Step step, int error);
    void finishOpen(std::optional<Failure> failure);
    void restart(int attempt);
    void scheduleRetry(int attempt);
    void cancelRetry();
    void cancelOpen();
    void cancelDeadline();
    void closeStream();
    void dropContext();
    void streamLost();
    void defaultsChanged(const pa_server_info *info);
    std::string relevantDefault(const pa_server_info *info) const;

    static void onContextState(pa_context *context, void *self);
    static void onSubscription(pa_context *context, pa_subscription_event_type_t type, uint32_t index, void *self);
    static void onServerChanged(pa_context *context, const pa_server_info *info, void *self);
    static void onServerInfo(pa_context *context, const pa_server_info *info, void *self);
    static void onSourceInfo(pa_context *context, const pa_source_info *info, int eol, void *self);
    static void onSinkInfo(pa_context *context, const pa_sink_info *info, int eol, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onRead(pa_stream *stream, size_t bytes, void *self);
    static void onRetry(pa_mainloop_api *api, pa_time_event *event, const struct timeval *tv, void *self);
    static void onDeadline(pa_mainloop_api *api, pa_time_event *event, const struct timeval *tv, void *self);

    const Device m_device;
    const QString m_streamName;
    const Describe m_describe;
    const int m_retryDelayMs;

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    pa_operation *m_op = nullptr; // the open step in flight
    pa_time_event *m_retry = nullptr;
    pa_time_event *m_deadline = nullptr; // the open under way gives up at this time

    Handler m_handler;          // set: started
    bool m_listening = false;   // defaults are followed (after a successful start)
    bool m_opening = false;
    bool m_openForStart = false;
    std::optional<Failure> m_startFailure;
    bool m_restarting = false;
    int m_attempt = 0;
    int m_attemptsMade = 0;
    bool m_gotDevice = false;

    std::string m_lastDefault;  // the relevant default device at the last server read
    std::string m_pendingName;  // device of the open under way
    pa_sample_spec m_pendingSpec{};
    pa_channel_map m_pendingMap{};
    bool m_pendingMonitor = false;
    std::string m_deviceName;   // device of the open stream
    pa_sample_spec m_spec{};
    std::array<float, foldFrames> m_mono{}; // scratch for the mono fold
};
