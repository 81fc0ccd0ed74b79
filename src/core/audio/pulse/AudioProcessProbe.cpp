#include "audio/pulse/AudioProcessProbe.h"

#include <QHash>

#include <pulse/pulseaudio.h>

#include <functional>

#include <unistd.h>

namespace AudioProcessProbe {

namespace {

constexpr pa_usec_t answerWithinUsec = 2'000'000;

struct SourceOutput
{
    QString bundle;
    qint64 pid = 0;
    bool corked = true;
};

// One synchronous conversation with the server on the caller's thread.
struct Query
{
    pa_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    bool failed = false;
    bool pending = false;
    QList<SourceOutput> outputs;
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

void onSourceOutput(pa_context *, const pa_source_output_info *info, int eol, void *data)
{
    auto *q = static_cast<Query *>(data);
    if (eol < 0)
        q->failed = true;
    if (eol != 0) {
        q->pending = false;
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
    q->outputs.append(out);
}

void onTimeout(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *data)
{
    static_cast<Query *>(data)->failed = true;
}

bool runUntil(Query &q, const std::function<bool()> &done)
{
    while (!q.failed && !done()) {
        if (pa_mainloop_iterate(q.loop, 1, nullptr) < 0)
            q.failed = true;
    }
    return !q.failed;
}

} // namespace

QList<Proc> processes()
{
    Query q;
    q.loop = pa_mainloop_new();
    if (!q.loop)
        return {};
    pa_mainloop_api *api = pa_mainloop_get_api(q.loop);
    q.context = pa_context_new(api, "Ostrel probe");
    QList<Proc> procs;
    if (q.context && pa_context_connect(q.context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        pa_time_event *timeout = pa_context_rttime_new(q.context, pa_rtclock_now() + answerWithinUsec, &onTimeout, &q);
        const bool ready = runUntil(q, [&] {
            const pa_context_state_t s = pa_context_get_state(q.context);
            if (!PA_CONTEXT_IS_GOOD(s))
                q.failed = true;
            return s == PA_CONTEXT_READY;
        });
        if (ready) {
            if (pa_operation *op = pa_context_get_source_output_info_list(q.context, &onSourceOutput, &q)) {
                q.pending = true;
                pa_operation_unref(op);
            } else {
                q.failed = true;
            }
            if (runUntil(q, [&] { return !q.pending; })) {
                QHash<QPair<QString, qint64>, qsizetype> seen;
                for (const SourceOutput &out : std::as_const(q.outputs)) {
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
            }
        }
        if (timeout)
            api->time_free(timeout);
        pa_context_disconnect(q.context);
    }
    if (q.context)
        pa_context_unref(q.context);
    pa_mainloop_free(q.loop);
    return procs;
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
