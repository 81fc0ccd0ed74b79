#pragma once

#include "live/LiveServices.h"
#include "live/TranslateRules.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <condition_variable>
#include <memory>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

// Translates live paragraphs into the chosen language while a recording runs:
// the owner hands in the paragraphs after every live change, the translator
// queues what is new or changed, runs at most two requests at a time (one retry
// after 3 s), and publishes the results as a TranslateUi.
//
// Thread rules: the public operations are called on the main thread; requests run
// on the translator's own pool. One lock guards every field; requests and the
// retry wait run outside it. onChange and onStop are called outside the lock, on
// the calling thread or on a request's thread, so the owner hops to its own thread.
// Every clear (begin, reset, a new target) and every stop starts a new generation:
// answers of older generations are dropped, so a late answer never reaches the
// next recording.
class LiveTranslator
{
public:
    struct Request
    {
        QString text;
        QString target;
        QString kind;
        std::optional<QString> previous;
    };
    // Translates one paragraph; blocking; returns the translated text.
    using Send = std::function<Result<QString, APIError>(const Request &, const CancelToken &)>;

    // Through `api->translateParagraph`; 3 s retry delay.
    explicit LiveTranslator(std::shared_ptr<ParagraphService> api);
    LiveTranslator(int retryDelayMs, Send send);
    // Cancels every request and waits for their threads; no callback runs afterwards.
    ~LiveTranslator();
    LiveTranslator(const LiveTranslator &) = delete;
    LiveTranslator &operator=(const LiveTranslator &) = delete;

    // Set once by the owner before use.
    void setOnChange(std::function<void(const TranslateUi &)> callback);
    void setOnStop(std::function<void(const APIError &)> callback);

    TranslateUi state() const;
    // Requests whose threads are still running, those of voided generations included.
    int activeRequests() const { return m_pool.activeThreadCount(); }

    // A new recording: forgets all work and results; the target stays, a stop is lifted.
    void begin(const QString &kind);
    // The recording has ended: drops all work and results; target and stop stay.
    void reset();
    // Chooses, changes or (none) turns off the target. A new target (or the same one
    // after a stop) translates the newest three paragraphs and everything after them.
    void setTarget(const std::optional<QString> &code);
    // The current live paragraphs.
    void update(const QList<LiveParagraph> &paragraphs);

private:
    struct Job
    {
        QString id;
        QString source; // the paragraph text as queued
        Request request;
        quint64 gen = 0;
    };
    struct Running
    {
        CancelToken cancel;
    };

    // The frame of every operation: `work` runs under the lock, then pump, then
    // onChange outside the lock when the state changed.
    void frame(const std::function<void()> &work);
    void clear();
    void enqueueChanged();
    void pump();
    void run(const Job &job, quint64 key, const CancelToken &cancel);
    void finish(const Job &job, quint64 key, const Result<QString, APIError> &result);
    bool current(const Job &job) const;

    const Send m_send;
    const int m_retryDelayMs;

    mutable std::mutex m_lock;
    std::condition_variable m_wake; // ends retry waits early on clear, stop or destruction
    TranslateUi m_ui;
    QString m_kind = QStringLiteral("lecture");
    QHash<QString, QString> m_sent;
    QSet<QString> m_skipped;
    std::deque<Job> m_queue;
    int m_running = 0;
    quint64 m_gen = 0;
    QList<LiveParagraph> m_paragraphs;
    QHash<quint64, Running> m_tasks;
    quint64 m_taskSeq = 0;
    bool m_closing = false;

    std::function<void(const TranslateUi &)> m_onChange;
    std::function<void(const APIError &)> m_onStop;

    // Its own threads: a cancelled request may still be finishing while the next
    // ones start, so the pool has room beyond the two in flight.
    QThreadPool m_pool;
};
