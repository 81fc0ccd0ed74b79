#include "audio/pulse/PulseRecorder.h"
#include "text/Lang.h"

#include <algorithm>

namespace {

// Blocks of about 50 ms: short enough for the 100 ms capture tick.
constexpr pa_usec_t fragmentUsec = 50'000;
constexpr pa_usec_t openWithinUsec = 5'000'000;

// RAII for the mainloop lock, taken from the owner's thread.
class LoopLock
{
public:
    explicit LoopLock(pa_threaded_mainloop *loop)
        : m_loop(loop)
    {
        pa_threaded_mainloop_lock(m_loop);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(m_loop); }
    LoopLock(const LoopLock &) = delete;
    LoopLock &operator=(const LoopLock &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

pa_proplist *clientProperties()
{
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Ostrel");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "io.ostrel.Ostrel");
    return props;
}

} // namespace

// The Korean form has no space before the parenthesis.
QString PulseRecorder::withServerHint(const QString &ko, const QString &en, int error)
{
    return T(ko + QStringLiteral("(오류 %1). 소리 서버(PulseAudio 또는 PipeWire)가 실행 중인지 확인해 주세요.").arg(error),
             en + QStringLiteral(" (error %1). Check that the sound server (PulseAudio or PipeWire) is running.").arg(error));
}

PulseRecorder::PulseRecorder(Device device, QString streamName, Describe describe, int retryDelayMs)
    : m_device(device)
    , m_streamName(std::move(streamName))
    , m_describe(std::move(describe))
    , m_retryDelayMs(retryDelayMs)
{
}

PulseRecorder::~PulseRecorder()
{
    stop();
}

std::optional<CaptureError> PulseRecorder::start(Handler handler)
{
    stop();
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
        if (m_loop)
            pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        return m_describe({Step::connect, PA_ERR_INTERNAL});
    }

    LoopLock lock(m_loop);
    m_handler = std::move(handler);
    m_attemptsMade = 0;
    m_openForStart = true;
    m_startFailure.reset();
    beginOpen();
    while (m_openForStart)
        pa_threaded_mainloop_wait(m_loop);
    if (m_startFailure) {
        // Nothing stays connected after a failed start; a kick connects afresh.
        dropContext();
        return m_describe(*m_startFailure);
    }
    return std::nullopt;
}

void PulseRecorder::stop()
{
    if (!m_loop)
        return;
    {
        LoopLock lock(m_loop);
        m_handler = nullptr;
        m_listening = false;
        m_restarting = false;
        m_openForStart = false;
        m_opening = false;
        cancelRetry();
        cancelDeadline();
        cancelOpen();
        closeStream();
        dropContext();
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

void PulseRecorder::kick()
{
    if (!m_loop)
        return;
    LoopLock lock(m_loop);
    if (m_handler && !m_restarting && !m_openForStart)
        restart(0);
}

int PulseRecorder::restartAttempts() const
{
    if (!m_loop)
        return m_attemptsMade;
    LoopLock lock(m_loop);
    return m_attemptsMade;
}

bool PulseRecorder::isRestarting() const
{
    if (!m_loop)
        return false;
    LoopLock lock(m_loop);
    return m_restarting;
}

QString PulseRecorder::deviceName() const
{
    if (!m_loop)
        return {};
    LoopLock lock(m_loop);
    return QString::fromStdString(m_deviceName);
}

int PulseRecorder::sampleRate() const
{
    if (!m_loop)
        return 0;
    LoopLock lock(m_loop);
    return m_stream ? int(m_spec.rate) : 0;
}

// --- opening (mainloop lock held) ---

void PulseRecorder::beginOpen()
{
    cancelDeadline();
    cancelOpen();
    closeStream();
    m_opening = true;
    m_gotDevice = false;

    if (m_context && !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)))
        dropContext(); // the server went away: a context cannot reconnect, make a new one
    const bool fresh = !m_context;
    if (fresh) {
        pa_proplist *props = clientProperties();
        m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Ostrel", props);
        pa_proplist_free(props);
        if (!m_context) {
            fail(Step::connect, PA_ERR_INTERNAL);
            return;
        }
        pa_context_set_state_callback(m_context, &PulseRecorder::onContextState, this);
        pa_context_set_subscribe_callback(m_context, &PulseRecorder::onSubscription, this);
    }
    // A server that accepts the connection but never answers must not hold up
    // start() (and the capture thread) or a restart series for ever.
    m_deadline = pa_context_rttime_new(m_context, pa_rtclock_now() + openWithinUsec, &PulseRecorder::onDeadline, this);

    if (fresh) {
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
            fail(Step::connect, pa_context_errno(m_context));
    } else if (pa_context_get_state(m_context) == PA_CONTEXT_READY) {
        requestServerInfo();
    } // else still connecting: onContextState continues
}

void PulseRecorder::requestServerInfo()
{
    m_op = pa_context_get_server_info(m_context, &PulseRecorder::onServerInfo, this);
    if (!m_op)
        fail(Step::connect, pa_context_errno(m_context));
}

std::string PulseRecorder::relevantDefault(const pa_server_info *info) const
{
    const char *name = m_device == Device::defaultSource ? info->default_source_name : info->default_sink_name;
    return name ? std::string(name) : std::string();
}

void PulseRecorder::noteDevice(const char *name, const pa_sample_spec &spec, const pa_channel_map &map,
                               bool isMonitor)
{
    if (m_gotDevice)
        return;
    m_gotDevice = true;
    m_pendingName = name ? name : "";
    m_pendingSpec = {PA_SAMPLE_FLOAT32NE, spec.rate, spec.channels};
    m_pendingMap = map;
    m_pendingMonitor = isMonitor;
}

void PulseRecorder::deviceListEnded(int eol)
{
    pa_operation_unref(m_op);
    m_op = nullptr;
    // A default source that only mirrors a sink means there is no microphone:
    // recording it would capture the computer audio a second time.
    if (eol < 0 || !m_gotDevice || m_pendingName.empty() || m_pendingMonitor) {
        fail(Step::noDevice, eol < 0 ? pa_context_errno(m_context) : 0);
        return;
    }
    if (!pa_sample_spec_valid(&m_pendingSpec)) {
        fail(Step::badFormat, 0);
        return;
    }
    openStream();
}

void PulseRecorder::openStream()
{
    const pa_channel_map *map = pa_channel_map_compatible(&m_pendingMap, &m_pendingSpec) ? &m_pendingMap : nullptr;
    m_stream = pa_stream_new(m_context, m_streamName.toUtf8().constData(), &m_pendingSpec, map);
    if (!m_stream) {
        fail(Step::prepare, pa_context_errno(m_context));
        return;
    }
    pa_stream_set_state_callback(m_stream, &PulseRecorder::onStreamState, this);
    pa_stream_set_read_callback(m_stream, &PulseRecorder::onRead, this);

    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(pa_usec_to_bytes(fragmentUsec, &m_pendingSpec));
    // DONT_MOVE: when the device goes away the stream ends and we reopen on the
    // new default, instead of the server moving it somewhere (possibly a monitor).
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(m_stream, m_pendingName.c_str(), &attr, flags) < 0)
        fail(Step::start, pa_context_errno(m_context));
}

void PulseRecorder::succeed()
{
    m_opening = false;
    m_deviceName = m_pendingName;
    m_spec = m_pendingSpec;
    finishOpen(std::nullopt);
}

void PulseRecorder::fail(Step step, int error)
{
    // One failure per open: a refused connection is reported both through the
    // state callback and by pa_context_connect's result.
    if (!m_opening)
        return;
    m_opening = false;
    cancelOpen();
    closeStream();
    finishOpen(Failure{step, error});
}

void PulseRecorder::finishOpen(std::optional<Failure> failure)
{
    cancelDeadline();
    if (m_openForStart) {
        m_startFailure = failure;
        m_openForStart = false;
        // Set here, under the lock of this callback, so that a default change
        // right after the open is not missed before start() returns.
        m_listening = !failure;
        pa_threaded_mainloop_signal(m_loop, 0);
        return;
    }
    if (!failure)
        m_restarting = false;
    else if (m_handler)
        // Past the series the attempts go on at the longest wait: a sound
        // server that is away for minutes must still be picked up on its
        // return, without anyone having to kick.
        scheduleRetry(std::min(m_attempt + 1, maxAttempts));
    else
        m_restarting = false;
}

// --- restarts (mainloop lock held) ---

void PulseRecorder::restart(int attempt)
{
    if (!m_handler) {
        m_restarting = false;
        return;
    }
    if (m_openForStart)
        return;
    cancelRetry();
    m_restarting = true;
    m_attempt = attempt;
    ++m_attemptsMade;
    beginOpen();
}

void PulseRecorder::scheduleRetry(int attempt)
{
    cancelRetry();
    m_attempt = attempt;
    if (!m_context) { // only when no context could be made at all
        m_restarting = false;
        return;
    }
    m_retry = pa_context_rttime_new(m_context, pa_rtclock_now() + pa_usec_t(m_retryDelayMs) * PA_USEC_PER_MSEC,
                                    &PulseRecorder::onRetry, this);
    if (!m_retry)
        m_restarting = false;
}

void PulseRecorder::cancelRetry()
{
    if (!m_retry)
        return;
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    api->time_free(m_retry);
    m_retry = nullptr;
}

void PulseRecorder::cancelDeadline()
{
    if (!m_deadline)
        return;
    pa_threaded_mainloop_get_api(m_loop)->time_free(m_deadline);
    m_deadline = nullptr;
}

void PulseRecorder::cancelOpen()
{
    if (!m_op)
        return;
    pa_operation_cancel(m_op);
    pa_operation_unref(m_op);
    m_op = nullptr;
}

void PulseRecorder::closeStream()
{
    m_deviceName.clear();
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

void PulseRecorder::dropContext()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

void PulseRecorder::streamLost()
{
    closeStream();
    if (m_handler)
        restart(0);
}

void PulseRecorder::defaultsChanged(const pa_server_info *info)
{
    const std::string name = relevantDefault(info);
    if (name == m_lastDefault)
        return;
    m_lastDefault = name;
    if (!m_handler)
        return;
    if (m_openForStart) {
        beginOpen(); // start() is still opening the previous default: open the new one instead
        return;
    }
    if (m_listening)
        restart(0);
}

// --- libpulse callbacks (mainloop thread, lock held) ---

void PulseRecorder::onContextState(pa_context *context, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    if (context != r->m_context)
        return;
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (pa_operation *op = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SERVER, nullptr, nullptr))
            pa_operation_unref(op);
        if (r->m_opening && !r->m_op)
            r->requestServerInfo();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // A server that went away takes the stream and the default-device
        // subscription with it: reconnect through a restart series. During a
        // series' wait the next attempt connects afresh anyway; after a failed
        // start nothing is followed.
        if (r->m_opening)
            r->fail(Step::connect, pa_context_errno(context));
        else if (r->m_listening && !r->m_restarting)
            r->streamLost();
        break;
    default:
        break;
    }
}

void PulseRecorder::onSubscription(pa_context *context, pa_subscription_event_type_t type, uint32_t, void *self)
{
    if ((type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SERVER)
        return;
    if (pa_operation *op = pa_context_get_server_info(context, &PulseRecorder::onServerChanged, self))
        pa_operation_unref(op);
}

void PulseRecorder::onServerChanged(pa_context *context, const pa_server_info *info, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    if (context == r->m_context && info)
        r->defaultsChanged(info);
}

void PulseRecorder::onServerInfo(pa_context *context, const pa_server_info *info, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    if (context != r->m_context || !r->m_opening)
        return;
    pa_operation_unref(r->m_op);
    r->m_op = nullptr;
    if (!info) {
        r->fail(Step::connect, pa_context_errno(context));
        return;
    }
    const std::string name = r->relevantDefault(info);
    r->m_lastDefault = name;
    if (name.empty()) {
        r->fail(Step::noDevice, 0);
        return;
    }
    r->m_op = r->m_device == Device::defaultSource
                  ? pa_context_get_source_info_by_name(context, name.c_str(), &PulseRecorder::onSourceInfo, self)
                  : pa_context_get_sink_info_by_name(context, name.c_str(), &PulseRecorder::onSinkInfo, self);
    if (!r->m_op)
        r->fail(Step::noDevice, pa_context_errno(context));
}

// The info comes first (eol 0), then the end of the list (eol 1) or an error
// (eol < 0). The device is acted on at the end, when the operation is finished,
// so that a failure never cancels an operation from inside its own callback.
void PulseRecorder::onSourceInfo(pa_context *context, const pa_source_info *info, int eol, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    if (context != r->m_context || !r->m_opening)
        return;
    if (eol == 0 && info)
        r->noteDevice(info->name, info->sample_spec, info->channel_map, info->monitor_of_sink != PA_INVALID_INDEX);
    else if (eol != 0)
        r->deviceListEnded(eol);
}

void PulseRecorder::onSinkInfo(pa_context *context, const pa_sink_info *info, int eol, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    if (context != r->m_context || !r->m_opening)
        return;
    if (eol == 0 && info)
        r->noteDevice(info->monitor_source_name, info->sample_spec, info->channel_map, false);
    else if (eol != 0)
        r->deviceListEnded(eol);
}

void PulseRecorder::onStreamState(pa_stream *stream, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    if (stream != r->m_stream)
        return;
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        if (r->m_opening)
            r->succeed();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        if (r->m_opening)
            r->fail(Step::start, pa_context_errno(r->m_context));
        else
            r->streamLost();
        break;
    default:
        break;
    }
}

void PulseRecorder::foldAndHandOn(const void *data, size_t bytes, int channels, int rate, float *scratch,
                                  const Handler &handler)
{
    if (channels <= 0 || !handler)
        return;
    const auto *in = static_cast<const float *>(data);
    qsizetype left = qsizetype(bytes / (sizeof(float) * size_t(channels)));
    while (left > 0) {
        const qsizetype n = std::min(left, foldFrames);
        if (!in) {
            std::fill_n(scratch, n, 0.0f);
        } else {
            for (qsizetype i = 0; i < n; ++i) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += in[i * channels + c];
                scratch[i] = sum / float(channels);
            }
            in += n * channels;
        }
        handler(scratch, n, rate);
        left -= n;
    }
}

void PulseRecorder::onRead(pa_stream *stream, size_t, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    while (stream == r->m_stream && pa_stream_readable_size(stream) > 0) {
        const void *data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        foldAndHandOn(data, bytes, r->m_spec.channels, int(r->m_spec.rate), r->m_mono.data(), r->m_handler);
        pa_stream_drop(stream);
    }
}

void PulseRecorder::onRetry(pa_mainloop_api *api, pa_time_event *event, const struct timeval *, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    const bool current = event == r->m_retry;
    api->time_free(event);
    if (!current)
        return;
    r->m_retry = nullptr;
    r->restart(r->m_attempt);
}

void PulseRecorder::onDeadline(pa_mainloop_api *api, pa_time_event *event, const struct timeval *, void *self)
{
    auto *r = static_cast<PulseRecorder *>(self);
    const bool current = event == r->m_deadline;
    api->time_free(event);
    if (!current)
        return;
    r->m_deadline = nullptr;
    if (!r->m_opening)
        return;
    r->fail(Step::connect, PA_ERR_TIMEOUT);
    // The next attempt connects afresh (the retry timer does not depend on the context).
    r->dropContext();
}
