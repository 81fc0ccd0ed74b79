/*
 * Holds the live state and the audio queue behind one lock and passes work to a socket worker on
 * its own thread. Audio enters through push(), which wakes the worker to fetch it with
 * takeBlock(); recognised text comes back through noteTranscript(). State edits go through
 * change(), which checks the run id, regroups sections and reports a real difference to the
 * callback. start() and reset() raise the run id, so late results of an earlier run are dropped
 * without waiting for the worker.
 */
#include "live/LiveTranscriber.h"

#include "live/LiveSocketWorker.h"

#include <QMutexLocker>

int LiveTranscriber::retryAfterSocketMs(int attempts, const Timings &t)
{
    // Attempts 0 and 1 use the quick delay, 2 to 4 the normal one, and from 5 on the slow one.
    if (attempts < 2)
        return t.quickRetryMs;
    return attempts < 5 ? t.retryMs : t.slowRetryMs;
}

int LiveTranscriber::retryAfterRequestMs(int attempts, const Timings &t)
{
    return attempts < 5 ? t.retryMs : t.slowRetryMs;
}

LiveTranscriber::LiveTranscriber(std::shared_ptr<LiveSocketApi> api, Timings timings)
    : m_api(std::move(api)), m_timings(timings)
{
    m_thread.setObjectName(QStringLiteral("notes.live"));
    m_worker = new Worker(*this);
    // The worker moves before the thread starts, so the calls queued to it later run on that
    // thread and not on the caller's.
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

LiveTranscriber::~LiveTranscriber()
{
    {
        QMutexLocker lock(&m_lock);
        // Makes changes still under way in the worker stale, so they no longer touch the state.
        ++m_run;
        m_accepting = false;
        m_onChange = nullptr;
    }
    Worker *worker = m_worker;
    // Waits until the worker has shut down on its own thread, which needs the event loop still
    // running; hence before quit(). Must not run on the worker's thread, where a blocking queued
    // call would deadlock.
    QMetaObject::invokeMethod(worker, [worker] { worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete worker; // its thread has finished; its sockets go with it
}

void LiveTranscriber::setOnChange(OnChange callback)
{
    QMutexLocker lock(&m_lock);
    m_onChange = std::move(callback);
}

LiveUi LiveTranscriber::state() const
{
    QMutexLocker lock(&m_lock);
    return m_ui;
}

quint64 LiveTranscriber::currentRun() const
{
    QMutexLocker lock(&m_lock);
    return m_run;
}

std::optional<qint64> LiveTranscriber::firstTextDelayMs() const
{
    QMutexLocker lock(&m_lock);
    return m_firstTextMs;
}

bool LiveTranscriber::isCurrent(quint64 run) const
{
    QMutexLocker lock(&m_lock);
    return run == m_run;
}

// The single path for editing m_ui. `apply` runs with the lock held, which is why the lambdas
// passed in use members such as m_history directly. A stale run id makes the call do nothing.
void LiveTranscriber::change(quint64 run, const std::function<void(LiveUi &)> &apply)
{
    LiveUi before;
    LiveUi after;
    OnChange onChange;
    {
        QMutexLocker lock(&m_lock);
        if (run != m_run)
            return;
        // Cheap, as the lists are shared until `apply` modifies them.
        before = m_ui;
        apply(m_ui);
        // Grouping follows every edit, so a paragraph that has just settled can join a section in
        // the same change, and listeners see both at once.
        m_ui = m_ui.groupingSections(false);
        after = m_ui;
        onChange = m_onChange;
    }
    // Called after the lock is released, so the callback may use methods that take it, such as
    // state().
    if (onChange && !(before == after))
        onChange(after, run);
}

quint64 LiveTranscriber::start(const QString &language)
{
    quint64 run = 0;
    {
        QMutexLocker lock(&m_lock);
        // From here on, changes and block requests of the previous run are refused, even before
        // the worker has handled beginRun.
        run = ++m_run;
        m_accepting = true;
        m_streamEnded = false;
        m_queue.clear();
        m_pushedBytes = 0;
        m_history.clear();
        m_startedAt = std::chrono::steady_clock::now();
        m_firstTextMs.reset();
    }
    // If another start() or reset() came in between, this run is already stale and the newer state
    // stays.
    change(run, [](LiveUi &ui) { ui = LiveUi(LiveStatus::connecting); });
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, run, language] { worker->beginRun(run, language); },
                              Qt::QueuedConnection);
    return run;
}

void LiveTranscriber::push(const QByteArray &pcm)
{
    bool wake = false;
    {
        QMutexLocker lock(&m_lock);
        if (!m_accepting || pcm.isEmpty())
            return;
        // Each block carries its stream offset, so a gap left by dropped blocks shows in the
        // offsets.
        m_queue.push_back(Pcm{m_pushedBytes, pcm});
        m_pushedBytes += pcm.size();
        m_history.append(pcm);
        // Older audio stays only in the history: the stream never blocks the capture thread.
        if (m_queue.size() > size_t(maxQueuedBlocks))
            m_queue.pop_front();
        // One wake is enough until the worker next calls takeBlock(), so a fast capture does not
        // flood its event queue.
        wake = !m_wakePending;
        m_wakePending = true;
    }
    if (wake)
        wakeWorker();
}

// Blocks already queued stay and are still handed out; only new ones are refused. A second call
// does nothing.
void LiveTranscriber::stop()
{
    {
        QMutexLocker lock(&m_lock);
        if (!m_accepting)
            return;
        m_accepting = false;
        m_streamEnded = true;
        m_wakePending = true;
    }
    wakeWorker();
}

// Unlike stop(), this discards the queued audio and makes the run stale. The history is kept until
// the next start() clears it.
void LiveTranscriber::reset()
{
    quint64 run = 0;
    {
        QMutexLocker lock(&m_lock);
        run = ++m_run;
        m_accepting = false;
        m_streamEnded = true;
        m_queue.clear();
    }
    change(run, [](LiveUi &ui) { ui = LiveUi(LiveStatus::off); });
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->cancelRun(); }, Qt::QueuedConnection);
}

void LiveTranscriber::wakeWorker()
{
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->wake(); }, Qt::QueuedConnection);
}

LiveTranscriber::Take LiveTranscriber::takeBlock(quint64 run, Pcm &out)
{
    QMutexLocker lock(&m_lock);
    // Cleared under the same lock that guards the queue, so a block pushed after this look posts a
    // new wake and is not left waiting.
    m_wakePending = false;
    if (run != m_run)
        return Take::cancelled;
    // The end is reported only once the queue is empty, so the audio pushed before stop() goes out
    // first.
    if (m_queue.empty())
        return m_streamEnded ? Take::end : Take::empty;
    out = std::move(m_queue.front());
    m_queue.pop_front();
    return Take::block;
}

// Can be true while blocks are still queued. A stale run gets false, not an end.
bool LiveTranscriber::audioEnded(quint64 run) const
{
    QMutexLocker lock(&m_lock);
    return run == m_run && m_streamEnded;
}

void LiveTranscriber::noteTranscript(quint64 run, const LiveMessage &message)
{
    change(run, [&](LiveUi &ui) {
        // Set once per run, inside the change, so a message of an older run cannot set it.
        if (!m_firstTextMs) {
            m_firstTextMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - m_startedAt)
                                .count();
        }
        ui = ui.with(message);
    });
}

std::optional<QByteArray> LiveTranscriber::pcm(qint64 fromMs, qint64 toMs, qint64 padMs) const
{
    QMutexLocker lock(&m_lock);
    return m_history.pcm(fromMs, toMs, padMs);
}

namespace {

template <class List>
auto findById(List &list, const QString &id)
{
    return std::find_if(list.begin(), list.end(), [&](const auto &item) { return item.id == id; });
}

} // namespace

std::optional<LiveTranscriber::RefineClaim> LiveTranscriber::claimRefine(const QString &id, quint64 run)
{
    std::optional<RefineClaim> claim;
    change(run, [&](LiveUi &ui) {
        const auto found = findById(std::as_const(ui.paragraphs), id);
        if (found == ui.paragraphs.cend() || found->refine != RefineState::none)
            return;
        const auto p = ui.paragraphs.begin() + (found - ui.paragraphs.cbegin());
        // One lock hold for the look, the cut and the mark: a paragraph goes out at most once.
        std::optional<QByteArray> audio = m_history.pcm(p->startMs, p->endMs, 300);
        // Skipped counts as settled, so a paragraph without audio does not hold up the grouping of
        // those after it.
        if (!audio) {
            p->refine = RefineState::skipped;
            return;
        }
        p->refine = RefineState::working;
        claim = RefineClaim{*p, std::move(*audio), run};
    });
    return claim;
}

void LiveTranscriber::skipRefine(const QString &id, quint64 run)
{
    change(run, [&](LiveUi &ui) {
        const auto p = findById(ui.paragraphs, id);
        // A paragraph that was already claimed or finished keeps its state.
        if (p != ui.paragraphs.end() && p->refine == RefineState::none)
            p->refine = RefineState::skipped;
    });
}

void LiveTranscriber::setRefined(const QString &id, const std::optional<QString> &text, quint64 run)
{
    change(run, [&](LiveUi &ui) {
        const auto p = findById(ui.paragraphs, id);
        if (p == ui.paragraphs.end())
            return;
        // No text means the refinement failed; the live text stays and the paragraph still counts
        // as settled.
        if (!text) {
            p->refine = RefineState::failed;
            return;
        }
        p->refine = RefineState::done;
        const QString t = text->trimmed();
        // A blank or identical result still ends as done, but leaves the text alone and sets no
        // liveText.
        if (!t.isEmpty() && t != p->text) {
            p->liveText = p->text;
            p->text = t;
        }
    });
}

std::optional<LiveTranscriber::SummaryClaim> LiveTranscriber::claimSummary(const QString &id, bool retry,
                                                                           quint64 run)
{
    std::optional<SummaryClaim> claim;
    change(run, [&](LiveUi &ui) {
        const auto s = findById(ui.sections, id);
        if (s == ui.sections.end())
            return;
        // A section is claimed once; only a failed one can be claimed again, and only with
        // `retry`. One being generated or done is refused.
        if (s->summaryState != SummaryState::none && !(s->summaryState == SummaryState::failed && retry))
            return;
        s->summaryState = SummaryState::generating;
        // The text is gathered in the same lock hold as the mark, so it matches the section as
        // claimed.
        claim = SummaryClaim{*s, ui.textOf(*s), run};
    });
    return claim;
}

void LiveTranscriber::setSummary(const QString &id, const std::optional<QString> &title, const QStringList &bullets,
                                 quint64 run)
{
    change(run, [&](LiveUi &ui) {
        const auto s = findById(ui.sections, id);
        if (s == ui.sections.end())
            return;
        // No title means failure: the state becomes failed, which lets claimSummary() take the
        // section again with `retry`.
        if (!title) {
            s->summaryState = SummaryState::failed;
            return;
        }
        s->summaryState = SummaryState::done;
        s->title = *title;
        s->bullets = bullets;
    });
}
