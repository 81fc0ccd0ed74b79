#pragma once

#include "live/AudioHistory.h"
#include "live/LiveServices.h"
#include "live/LiveText.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QThread>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

// The waits of the connection loop; tests shrink them.
struct LiveTimings
{
    int quickRetryMs = 500;       // after a socket failure, first attempt
    int retryMs = 2000;           // after a failed socket request, or attempts 2 to 4
    int slowRetryMs = 5000;       // from attempt 5 on
    int endWatchdogMs = 4000;     // for the server's answer to the end message
    int idleCloseMs = 4000;       // without transcripts before long open lines close
    int connectTimeoutMs = 60000; // for the socket's handshake
};

// Turns a running recording into live text: streams its 16 kHz PCM to the live
// socket, folds the messages that come back into a LiveUi and reports every
// change. Reconnects with a back-off, renews a refused token once per run, gives
// up on the server's fatal codes, and ends with an end handshake. It also keeps
// the last 240 s of audio and hands out refinement and summary work on the
// paragraphs and sections of its state.
//
// Runs: every start() and reset() begins a new run id. Every change, claim and
// outcome is tagged with the run it belongs to and applied only while that run
// is current, so nothing late from an earlier run (a transcript still arriving
// on a closing socket, a refinement or summary answer) reaches the next one.
//
// Threads: push() is called on the capture thread; start, stop, reset and the
// claims on the main thread; the socket, its timers and the connection loop live
// on the transcriber's own thread "notes.live". One lock guards the state; the
// observer is called outside it, from whichever thread made the change, so calls
// may overlap and the observer must hop to its own thread.
class LiveTranscriber
{
public:
    static constexpr qint64 bytesPerMs = AudioHistory::bytesPerMs;
    static constexpr int maxQueuedBlocks = 300;           // newest blocks kept while no socket takes them
    static constexpr qint64 maxIncomingMessage = 1 << 20; // bytes

    using Timings = LiveTimings;
    // The wait before the next socket, by the attempt count after a failure.
    static int retryAfterSocketMs(int attempts, const Timings &t);
    static int retryAfterRequestMs(int attempts, const Timings &t);

    struct RefineClaim
    {
        LiveParagraph paragraph; // refine is `working`
        QByteArray pcm;          // its audio, padded by 300 ms on both sides
        quint64 run = 0;
    };
    struct SummaryClaim
    {
        LiveSection section; // summaryState is `generating`
        QString text;        // to summarise
        quint64 run = 0;
    };

    using OnChange = std::function<void(const LiveUi &ui, quint64 run)>;

    // `api` gives the socket request and renews tokens.
    explicit LiveTranscriber(std::shared_ptr<LiveSocketApi> api, Timings timings = {});
    // Cancels any run and stops the thread; the observer is not called afterwards.
    ~LiveTranscriber();
    LiveTranscriber(const LiveTranscriber &) = delete;
    LiveTranscriber &operator=(const LiveTranscriber &) = delete;

    // Set once, before the first start.
    void setOnChange(OnChange callback);

    LiveUi state() const;
    quint64 currentRun() const;
    // Milliseconds from the last start to the first transcript message.
    std::optional<qint64> firstTextDelayMs() const;

    // Begins a run in `language` (sent in the socket address); clears the live state.
    // Returns the new run id.
    quint64 start(const QString &language);
    // One block of 16-bit little-endian mono PCM at 16 kHz. Capture thread; constant work.
    void push(const QByteArray &pcm);
    // Ends the audio: what is queued is sent, then the end handshake; the run ends by itself.
    void stop();
    // Cancels the run at once and clears the live state to `off`.
    void reset();

    // The held audio between two times, widened by `padMs`; none when not held or under 1 s.
    std::optional<QByteArray> pcm(qint64 fromMs, qint64 toMs, qint64 padMs) const;

    // Marks the paragraph `working` and returns it with its audio; none when it is
    // not in the state of `run`, was already claimed, or its audio is gone or under
    // 1 s (then it is marked `skipped`).
    std::optional<RefineClaim> claimRefine(const QString &id, quint64 run);
    void skipRefine(const QString &id, quint64 run);
    // A refinement's outcome: the new text, or none for a failure.
    void setRefined(const QString &id, const std::optional<QString> &text, quint64 run);
    // Marks the section `generating` and returns it with its text (a `failed` one only with `retry`).
    std::optional<SummaryClaim> claimSummary(const QString &id, bool retry, quint64 run);
    // A section's summary, or a failure when `title` is none.
    void setSummary(const QString &id, const std::optional<QString> &title, const QStringList &bullets, quint64 run);

private:
    class Worker;
    friend class Worker;

    struct Pcm
    {
        qint64 startByte = 0;
        QByteArray bytes;
        qint64 startMs() const { return startByte / bytesPerMs; }
    };
    enum class Take { block, empty, end, cancelled };

    // A change to the live state of `run`: applied under the lock, regrouped, then
    // reported outside it when something changed. Nothing happens for an old run.
    void change(quint64 run, const std::function<void(LiveUi &)> &apply);
    bool isCurrent(quint64 run) const;
    // The worker's side of the audio stream.
    Take takeBlock(quint64 run, Pcm &out);
    // stop() was called for `run`, whether or not blocks are still queued.
    bool audioEnded(quint64 run) const;
    void noteTranscript(quint64 run, const LiveMessage &message);
    void wakeWorker();

    const std::shared_ptr<LiveSocketApi> m_api;
    const Timings m_timings;

    mutable QMutex m_lock;
    LiveUi m_ui;
    quint64 m_run = 0;
    bool m_accepting = false; // a run's audio stream is open for push()
    bool m_streamEnded = false;
    bool m_wakePending = false;
    std::deque<Pcm> m_queue;
    qint64 m_pushedBytes = 0;
    AudioHistory m_history;
    std::chrono::steady_clock::time_point m_startedAt = std::chrono::steady_clock::now();
    std::optional<qint64> m_firstTextMs;
    OnChange m_onChange;

    QThread m_thread;
    Worker *m_worker = nullptr; // lives on m_thread
};
