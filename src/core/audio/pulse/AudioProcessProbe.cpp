#include "audio/pulse/AudioProcessProbe.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QWaitCondition>

#include <pulse/pulseaudio.h>

#include <unistd.h>

namespace AudioProcessProbe {

namespace {

constexpr qint64 answerWithinMs = 2'000;
constexpr pa_usec_t retryAfterUsec = 2'000'000;

struct SourceOutput
{
    QString bundle;
    qint64 pid = 0;
    bool corked = true;
};

QString property(const pa_proplist *props, const char *key)
{
    const char *value = pa_proplist_gets(props, key);
    return value ? QString::fromUtf8(value) : QString();
}

// The executable behind a process id, as text; read only, never executed.
QString executablePath(qint64 pid)
{
    if (pid < 1)
        return {};
    char buffer[4096] = {};
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer - 1);
    if (n < 1)
        return {};
    return QString::fromUtf8(buffer, qstrnlen(buffer, size_t(n)));
}

// One entry per (bundle, pid); the server's own streams left out.
QList<Proc> processesOf(const QList<SourceOutput> &outputs)
{
    QList<Proc> procs;
    QHash<QPair<QString, qint64>, qsizetype> seen;
    for (const SourceOutput &out : outputs) {
        const QString path = executablePath(out.pid);
        if (out.bundle.isEmpty() && path.isEmpty())
            continue; // the server's own streams (a remap source's, for one)
        // Any uncorked recording stream counts, a sink's monitor included:
        // recording what the computer plays is audio input too.
        const bool running = !out.corked;
        const auto key = qMakePair(out.bundle, out.pid);
        if (const auto it = seen.constFind(key); it != seen.cend()) {
            procs[*it].running = procs[*it].running || running;
            continue;
        }
        seen.insert(key, procs.size());
        procs.append({out.bundle, path, out.pid, running});
    }
    return procs;
}

// The kept connection. Its callbacks run on the sound-server thread with the
// loop locked; the list it keeps is read under its own mutex, so a reader never
// waits on the server.
class Watch
{
public:
    Watch()
        : m_loop(pa_threaded_mainloop_new())
    {
        if (!m_loop)
            return;
        pa_threaded_mainloop_lock(m_loop);
        connect();
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_start(m_loop);
    }

    ~Watch()
    {
        if (!m_loop)
            return;
        pa_threaded_mainloop_lock(m_loop);
        if (m_retry)
            pa_threaded_mainloop_get_api(m_loop)->time_free(m_retry);
        m_retry = nullptr;
        drop();
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }

    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    QList<Proc> processes()
    {
        QMutexLocker lock(&m_mutex);
        const QDeadlineTimer deadline(answerWithinMs);
        while (m_connecting && !m_known && m_changed.wait(&m_mutex, deadline)) {
        }
        return m_known ? m_procs : QList<Proc>();
    }

private:
    // Loop locked from here on.
    void connect()
    {
        setState(true, false, {});
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Ostrel probe");
        if (!m_context) {
            lost();
            return;
        }
        pa_context_set_state_callback(m_context, &Watch::onState, this);
        pa_context_set_subscribe_callback(m_context, &Watch::onEvent, this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            lost();
    }

    void drop()
    {
        if (!m_context)
            return;
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
        m_asking = false;
        m_askAgain = false;
    }

    // No server, or it went away: an empty list, and another try later.
    void lost()
    {
        drop();
        setState(false, false, {});
        pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
        timeval at{};
        pa_timeval_add(pa_gettimeofday(&at), retryAfterUsec);
        if (m_retry)
            api->time_restart(m_retry, &at);
        else
            m_retry = api->time_new(api, &at, &Watch::onRetry, this);
    }

    void ask()
    {
        if (m_asking) {
            m_askAgain = true;
            return;
        }
        m_outputs.clear();
        if (pa_operation *op = pa_context_get_source_output_info_list(m_context, &Watch::onOutput, this)) {
            m_asking = true;
            pa_operation_unref(op);
        } else {
            // The connection is failing: its state callback starts over.
            setState(false, false, {});
        }
    }

    void setState(bool connecting, bool known, const QList<Proc> &procs)
    {
        QMutexLocker lock(&m_mutex);
        m_connecting = connecting;
        m_known = known;
        m_procs = procs;
        m_changed.wakeAll();
    }

    static void onState(pa_context *context, void *data)
    {
        auto *self = static_cast<Watch *>(data);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            if (pa_operation *op = pa_context_subscribe(context, PA_SUBSCRIPTION_MASK_SOURCE_OUTPUT, nullptr, nullptr))
                pa_operation_unref(op);
            self->ask();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->lost();
            break;
        default:
            break;
        }
    }

    static void onEvent(pa_context *, pa_subscription_event_type_t, uint32_t, void *data)
    {
        static_cast<Watch *>(data)->ask();
    }

    static void onOutput(pa_context *, const pa_source_output_info *info, int eol, void *data)
    {
        auto *self = static_cast<Watch *>(data);
        if (eol < 0) {
            // Unanswered: no list until the next event asks again (a lost
            // connection comes through the state callback).
            self->m_asking = false;
            self->m_askAgain = false;
            self->setState(false, false, {});
            return;
        }
        if (eol > 0) {
            self->m_asking = false;
            self->setState(false, true, processesOf(self->m_outputs));
            if (self->m_askAgain) {
                self->m_askAgain = false;
                self->ask();
            }
            return;
        }
        if (!info)
            return;
        SourceOutput out;
        out.bundle = property(info->proplist, PA_PROP_APPLICATION_ID);
        if (out.bundle.isEmpty())
            out.bundle = property(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
        bool ok = false;
        const qint64 pid = property(info->proplist, PA_PROP_APPLICATION_PROCESS_ID).toLongLong(&ok);
        out.pid = ok && pid > 0 ? pid : 0;
        out.corked = info->corked != 0;
        self->m_outputs.append(out);
    }

    static void onRetry(pa_mainloop_api *api, pa_time_event *event, const timeval *, void *data)
    {
        auto *self = static_cast<Watch *>(data);
        api->time_restart(event, nullptr);
        self->connect();
    }

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_time_event *m_retry = nullptr;
    QList<SourceOutput> m_outputs; // the answer being read
    bool m_asking = false;
    bool m_askAgain = false; // an event came while asking: the answer may be behind it

    QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_connecting = false; // a (re)connection waits for its first list
    bool m_known = false;      // the list is the server's
    QList<Proc> m_procs;
};

} // namespace

QList<Proc> processes()
{
    // Kept for the process's life: the connection is the point.
    static Watch *watch = new Watch;
    return watch->processes();
}

QSet<QString> capturingBundles(const QList<Proc> &procs)
{
    QSet<QString> bundles;
    for (const Proc &p : procs) {
        if (p.running && !p.bundle.isEmpty())
            bundles.insert(p.bundle);
    }
    return bundles;
}

State state(const QList<Proc> &procs, const QString &bundlePrefix, const std::optional<QString> &appPath)
{
    bool matched = false;
    for (const Proc &p : procs) {
        const bool byBundle = p.bundle.startsWith(bundlePrefix);
        const bool byPath = appPath && !p.path.isEmpty() && p.path.contains(*appPath);
        if (!byBundle && !byPath)
            continue;
        if (p.running)
            return State::capturing;
        matched = true;
    }
    return matched ? State::idle : State::notRunning;
}

QSet<QString> capturingBundles()
{
    return capturingBundles(processes());
}

State state(const QString &bundlePrefix, const std::optional<QString> &appPath)
{
    return state(processes(), bundlePrefix, appPath);
}

} // namespace AudioProcessProbe
