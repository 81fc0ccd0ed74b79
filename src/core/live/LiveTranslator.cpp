/*
 * Keeps translations in step with a changing list of paragraphs. Operations that change the work
 * go through frame, which holds the lock while enqueueChanged turns new or altered text into jobs
 * and pump starts them up to the limit. Each job blocks in run on a pool thread and ends in
 * finish, which stores the answer and pumps again, so a freed slot is refilled without another
 * call from the owner. m_gen decides which answers still count, and m_sent which text of a
 * paragraph they must belong to.
 */
#include "live/LiveTranslator.h"

#include "text/Graphemes.h"

#include <chrono>

// The lambda shares ownership of the service, so it lives at least as long as m_send.
LiveTranslator::LiveTranslator(std::shared_ptr<ParagraphService> api)
    : LiveTranslator(TranslateRules::retryDelayMs, [api](const Request &r, const CancelToken &cancel) {
          Result<ParagraphTranslation, APIError> answer =
              api->translateParagraph(r.text, r.target, r.kind, r.previous, cancel);
          if (!answer)
              return Result<QString, APIError>(answer.error());
          return Result<QString, APIError>(answer.value().text);
      })
{
}

LiveTranslator::LiveTranslator(int retryDelayMs, Send send)
    : m_send(std::move(send)), m_retryDelayMs(retryDelayMs)
{
    m_pool.setMaxThreadCount(TranslateRules::maxInFlight + 2);
}

LiveTranslator::~LiveTranslator()
{
    {
        std::lock_guard lock(m_lock);
        // Keeps pump from starting more jobs and ends retry waits, so the wait for the pool below
        // is bounded by requests already sent.
        m_closing = true;
        clear();
        m_onChange = nullptr;
        m_onStop = nullptr;
    }
    m_wake.notify_all();
    // Must run without the lock, because finishing threads take it in finish and would otherwise
    // deadlock with this wait.
    m_pool.waitForDone();
}

void LiveTranslator::setOnChange(std::function<void(const TranslateUi &)> callback)
{
    std::lock_guard lock(m_lock);
    m_onChange = std::move(callback);
}

void LiveTranslator::setOnStop(std::function<void(const APIError &)> callback)
{
    std::lock_guard lock(m_lock);
    m_onStop = std::move(callback);
}

TranslateUi LiveTranslator::state() const
{
    std::lock_guard lock(m_lock);
    return m_ui;
}

void LiveTranslator::frame(const std::function<void()> &work)
{
    TranslateUi before;
    TranslateUi after;
    std::function<void(const TranslateUi &)> onChange;
    {
        std::lock_guard lock(m_lock);
        before = m_ui;
        // The mutex is not recursive, so work must not call a public operation that locks it
        // again.
        work();
        pump();
        after = m_ui;
        onChange = m_onChange;
    }
    m_wake.notify_all();
    if (onChange && !(before == after))
        onChange(after);
}

void LiveTranslator::begin(const QString &kind)
{
    frame([&] {
        m_kind = kind;
        clear();
        m_paragraphs.clear();
        m_ui.stopped = false;
    });
}

void LiveTranslator::reset()
{
    frame([&] {
        clear();
        m_paragraphs.clear();
    });
}

void LiveTranslator::setTarget(const std::optional<QString> &code)
{
    frame([&] {
        if (!code) {
            if (m_ui.target || m_ui.stopped) {
                clear();
                m_ui.stopped = false;
                m_ui.target.reset();
            }
            return;
        }
        if (m_ui.target == code && !m_ui.stopped)
            return;
        clear();
        m_ui.stopped = false;
        m_ui.target = code;
        // With ten paragraphs and a catchUp of 3 this is 7: the first seven ids are skipped, even
        // if their text changes later, and the last three are queued. It has to follow clear,
        // which empties m_skipped.
        const qsizetype eligibleFrom = std::max<qsizetype>(0, m_paragraphs.size() - TranslateRules::catchUp);
        for (qsizetype i = 0; i < eligibleFrom; ++i)
            m_skipped.insert(m_paragraphs.at(i).id);
        enqueueChanged();
    });
}

void LiveTranslator::update(const QList<LiveParagraph> &paragraphs)
{
    frame([&] {
        m_paragraphs = paragraphs;
        enqueueChanged();
    });
}

// Lock held.
void LiveTranslator::clear()
{
    ++m_gen;
    for (const Running &task : std::as_const(m_tasks))
        task.cancel.cancel();
    m_tasks.clear();
    m_queue.clear();
    // Cancelled requests may still be running, but finish returns early for their old generation
    // and never decrements this counter, so zero is right.
    m_running = 0;
    m_sent.clear();
    m_skipped.clear();
    m_ui.items.clear();
}

// Lock held.
void LiveTranslator::enqueueChanged()
{
    if (!m_ui.isOn())
        return;
    for (qsizetype i = 0; i < m_paragraphs.size(); ++i) {
        const LiveParagraph &p = m_paragraphs.at(i);
        if (m_skipped.contains(p.id))
            continue;
        const auto sent = m_sent.constFind(p.id);
        // A failed paragraph also keeps its entry, so it is sent again only when its text changes.
        if (sent != m_sent.cend() && *sent == p.text)
            continue;
        const QString trimmed = p.text.trimmed();
        if (trimmed.isEmpty())
            continue;
        m_sent.insert(p.id, p.text);

        Job job;
        job.id = p.id;
        job.source = p.text;
        job.request.text = Graphemes::first(trimmed, TranslateRules::maxChars);
        // The context is taken at queue time; a later edit to the preceding paragraph alone does
        // not queue this one again.
        if (i > 0)
            job.request.previous = Graphemes::last(m_paragraphs.at(i - 1).text, TranslateRules::previousChars);
        job.request.target = *m_ui.target;
        job.request.kind = m_kind;
        job.gen = m_gen;

        // A job still waiting is replaced in its place, so a paragraph edited repeatedly holds one
        // queue entry and does not lose its turn.
        auto waiting = std::find_if(m_queue.begin(), m_queue.end(), [&](const Job &j) { return j.id == p.id; });
        if (waiting != m_queue.end())
            *waiting = job;
        else
            m_queue.push_back(job);

        const auto item = m_ui.items.constFind(p.id);
        // A done item keeps its old text on show while the changed paragraph is translated; an
        // item in another state starts empty.
        const QString shown = item != m_ui.items.cend() && item->state == TranslationState::done ? item->text : QString();
        m_ui.items.insert(p.id, LiveTranslation{TranslationState::working, shown});
    }
}

// Lock held.
void LiveTranslator::pump()
{
    while (m_running < TranslateRules::maxInFlight && !m_queue.empty() && !m_closing) {
        const Job job = m_queue.front();
        m_queue.pop_front();
        ++m_running;
        // Keys are not reused, so finish removes just its own entry from m_tasks.
        const quint64 key = ++m_taskSeq;
        const CancelToken cancel = CancelToken::create();
        m_tasks.insert(key, Running{cancel});
        m_pool.start([this, job, key, cancel] { run(job, key, cancel); });
    }
}

// Lock held.
bool LiveTranslator::current(const Job &job) const
{
    // A missing id reads as an empty string, which cannot match because blank paragraphs are never
    // queued.
    return job.gen == m_gen && m_sent.value(job.id) == job.source;
}

// On a pool thread, outside the lock.
void LiveTranslator::run(const Job &job, quint64 key, const CancelToken &cancel)
{
    Result<QString, APIError> result = m_send(job.request, cancel);
    // Errors that stop all translation are not retried; finish handles them at once.
    if (!result && !TranslateRules::stops(result.error()) && !cancel.isCancelled()) {
        bool again = false;
        {
            std::unique_lock lock(m_lock);
            m_wake.wait_for(lock, std::chrono::milliseconds(m_retryDelayMs),
                            [&] { return cancel.isCancelled() || m_closing; });
            // The text may have changed during the wait. Then a newer job replaces this one, the
            // second request is pointless, and finish drops the first failure.
            again = current(job) && !cancel.isCancelled() && !m_closing;
        }
        if (again)
            result = m_send(job.request, cancel);
    }
    finish(job, key, result);
}

// On a pool thread.
void LiveTranslator::finish(const Job &job, quint64 key, const Result<QString, APIError> &result)
{
    TranslateUi before;
    TranslateUi after;
    std::function<void(const TranslateUi &)> onChange;
    std::function<void(const APIError &)> onStop;
    {
        std::lock_guard lock(m_lock);
        if (job.gen != m_gen)
            return;
        before = m_ui;
        m_tasks.remove(key);
        --m_running;
        // Tested before current, so such an error stops everything even when it answers outdated
        // text. The new generation voids the other requests in flight, and only finished
        // translations stay in m_ui.
        if (!result && TranslateRules::stops(result.error())) {
            ++m_gen;
            for (const Running &task : std::as_const(m_tasks))
                task.cancel.cancel();
            m_tasks.clear();
            m_queue.clear();
            m_running = 0;
            for (auto it = m_ui.items.begin(); it != m_ui.items.end();) {
                if (it->state == TranslationState::done)
                    ++it;
                else
                    it = m_ui.items.erase(it);
            }
            m_ui.stopped = true;
            onStop = m_onStop;
        } else if (current(job)) {
            // A successful answer that is blank counts as failed too.
            const QString text = result ? result.value().trimmed() : QString();
            m_ui.items.insert(job.id, text.isEmpty() ? LiveTranslation{TranslationState::failed, QString()}
                                                     : LiveTranslation{TranslationState::done, text});
        }
        pump();
        after = m_ui;
        onChange = m_onChange;
    }
    m_wake.notify_all();
    if (onChange && !(before == after))
        onChange(after);
    // Comes after onChange, so the owner is told of the stopped state before the error behind it.
    if (onStop)
        onStop(result.error());
}
