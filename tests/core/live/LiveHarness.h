#pragma once

// The fixture of the live transcriber tests: stamped audio, shortened timings, an
// observer that records every change, and a transcriber wired to a fake live server.

#include "live/LiveTranscriber.h"
#include "live/NotesLiveServices.h"
#include "support/FakeLiveServer.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace livetest {

constexpr int blockBytes = 3200; // 100 ms

// Audio whose bytes tell their stream offset (mod 251).
inline QByteArray stamped(qint64 offset, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char((offset + i) % 251);
    return out;
}

inline QByteArray block(int i) { return stamped(qint64(i) * blockBytes, blockBytes); }

inline LiveTimings fast()
{
    LiveTimings t;
    t.quickRetryMs = 30;
    t.retryMs = 60;
    t.slowRetryMs = 90;
    t.endWatchdogMs = 300;
    t.idleCloseMs = 300;
    t.connectTimeoutMs = 5000;
    return t;
}

// Everything the observer was handed, from any thread.
struct Observed
{
    std::mutex m;
    QList<std::pair<LiveUi, quint64>> changes;
    QList<std::chrono::steady_clock::time_point> times; // when each change was handed over

    LiveTranscriber::OnChange callback()
    {
        return [this](const LiveUi &ui, quint64 run) {
            std::lock_guard lock(m);
            changes.append({ui, run});
            times.append(std::chrono::steady_clock::now());
        };
    }
    QList<LiveStatus> statuses()
    {
        std::lock_guard lock(m);
        QList<LiveStatus> out;
        for (const auto &c : changes) {
            if (out.isEmpty() || out.last() != c.first.status)
                out.append(c.first.status);
        }
        return out;
    }
};

// A transcriber talking through the real server client to a fake live server on
// the loopback interface.
struct Harness
{
    FakeLiveServer server;
    std::shared_ptr<TestTokens> tokens = std::make_shared<TestTokens>();
    Observed observed;
    std::unique_ptr<LiveTranscriber> live;

    explicit Harness(LiveTimings timings = fast(), std::optional<QString> base = std::nullopt)
    {
        server.setAcceptedToken(u"tok-1"_qs);
        auto api = std::make_shared<const NotesAPI>([url = base.value_or(server.baseUrl())] { return url; }, tokens);
        live = std::make_unique<LiveTranscriber>(std::make_shared<NotesLiveSocket>(api), timings);
        live->setOnChange(observed.callback());
    }
    LiveStatus status() const { return live->state().status; }
    void pushBlocks(int from, int to)
    {
        for (int i = from; i < to; ++i)
            live->push(block(i));
    }
};

} // namespace livetest
