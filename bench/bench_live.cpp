// Live text over a simulated 3-hour lecture.
//
// 1. The live text model: one transcript message per second (three interim texts,
//    then the final line, about 25 characters a line), applied as the transcriber
//    applies them (with, regrouping, comparison for the change report), every new
//    paragraph settled as the app model does. The time per message in a
//    10-minute window at hour 0 (and at hour 1) is compared with one at hour 3
//    (each window replayed from its own starting state, median of the replays).
// 2. The capture path: LiveTranscriber::push of 100 ms blocks, with the 240 s
//    history full at hour 3.
// Memory at the end: the held state's size and the process's resident memory.

#include "live/LiveText.h"
#include "live/LiveTranscriber.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int seconds = 3 * 3600;
constexpr int window = 600;
constexpr int replays = 101;

// The message of second `t`: lines of 4 s, the last second final. Every 5th line
// ends a sentence; every 23rd is followed by a 4-second pause.
LiveMessage messageAt(int t)
{
    const int line = t / 4;
    const int phase = t % 4;
    LiveMessage m;
    m.type = QStringLiteral("transcript");
    m.id = QString::number(line);
    QString text = QStringLiteral("오늘 강의에서는 시간 복잡도와 공간 복잡도를 다룹니");
    text.truncate(6 * (phase + 1) + 1);
    if (phase == 3) {
        text = QStringLiteral("오늘 강의에서는 시간 복잡도와 공간 복잡도를 다룹니") + (line % 5 == 4 ? QStringLiteral("다.") : QString());
        m.final = true;
        const qint64 start = qint64(line) * 4000 + (line / 23) * 4000;
        m.startMs = start;
        m.endMs = start + 3600;
    }
    m.text = text;
    return m;
}

// What the transcriber does per message, and what the app model does after it.
void apply(LiveUi &ui, const LiveMessage &m)
{
    const LiveUi before = ui;
    ui = ui.with(m).groupingSections(false);
    for (qsizetype i = ui.paragraphs.size() - 1; i >= 0 && ui.paragraphs.at(i).refine == RefineState::none; --i)
        ui.paragraphs[i].refine = RefineState::skipped;
    ui = ui.groupingSections(false);
    volatile bool changed = !(before == ui);
    (void)changed;
}

double windowNs(const LiveUi &from, int firstSecond)
{
    LiveUi ui = from;
    QElapsedTimer clock;
    clock.start();
    for (int t = firstSecond; t < firstSecond + window; ++t)
        apply(ui, messageAt(t));
    return double(clock.nsecsElapsed()) / window;
}

// Median time per message of the two windows, replayed in turn so that clock and
// cache drift hit both alike.
std::pair<double, double> perMessage(const LiveUi &a, int aFirst, const LiveUi &b, int bFirst)
{
    std::vector<double> ra;
    std::vector<double> rb;
    for (int r = 0; r < replays; ++r) {
        ra.push_back(windowNs(a, aFirst));
        rb.push_back(windowNs(b, bFirst));
    }
    std::sort(ra.begin(), ra.end());
    std::sort(rb.begin(), rb.end());
    return {ra[ra.size() / 2], rb[rb.size() / 2]};
}

qint64 heldTextBytes(const LiveUi &ui)
{
    qint64 bytes = 0;
    for (const LiveParagraph &p : ui.paragraphs)
        bytes += (p.text.size() + p.id.size()) * 2;
    for (const LiveSection &s : ui.sections) {
        for (const QString &id : s.paragraphIds)
            bytes += id.size() * 2;
    }
    return bytes;
}

QByteArray residentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return "?";
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed();
    }
    return "?";
}

// A server client that never gives a socket: pushes pile up in the queue as in an outage.
class NoSocket final : public LiveSocketApi
{
public:
    Result<QNetworkRequest, APIError> liveRequest(const QString &, qint64) override
    {
        return APIError(0, QStringLiteral("offline"), QString());
    }
    bool renewAfterRejected(const QNetworkRequest &) override { return false; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    // 1. The live text model.
    LiveUi ui(LiveStatus::on);
    LiveUi atHour0 = ui;
    LiveUi atHour3;
    LiveUi atHour1;
    QElapsedTimer total;
    total.start();
    for (int t = 0; t < seconds; ++t) {
        if (t == seconds - window)
            atHour3 = ui;
        if (t == 3600)
            atHour1 = ui;
        apply(ui, messageAt(t));
    }
    const double totalMs = total.nsecsElapsed() / 1e6;
    const auto [hour0, hour3] = perMessage(atHour0, 0, atHour3, seconds - window);
    const auto [hour1, hour3b] = perMessage(atHour1, 3600, atHour3, seconds - window);
    std::printf("live text model, %d messages (3 h): %.1f ms in all\n", seconds, totalMs);
    std::printf("  per message, hour 0: %.2f us   hour 3: %.2f us   ratio %.2f (goal <= 1.2)\n", hour0 / 1000,
                hour3 / 1000, hour3 / hour0);
    std::printf("  per message, hour 1: %.2f us   hour 3: %.2f us   ratio %.2f\n", hour1 / 1000, hour3b / 1000,
                hour3b / hour1);
    std::printf("  held at the end: %lld paragraphs, %lld sections, %lld open lines, ~%lld KiB of text and ids\n",
                qint64(ui.paragraphs.size()), qint64(ui.sections.size()), qint64(ui.open.size()),
                heldTextBytes(ui) / 1024);

    // 2. The capture path into the transcriber.
    {
        LiveTimings timings;
        timings.retryMs = 3'600'000; // the run waits after its first failed request: no socket at all
        LiveTranscriber live(std::make_shared<NoSocket>(), timings);
        live.start(QStringLiteral("ko-KR"));
        const QByteArray block(3200, '\x11');
        const int blocks = seconds * 10;
        const int measured = 3000;
        QElapsedTimer clock;
        double first = 0;
        double last = 0;
        clock.start();
        for (int i = 0; i < blocks; ++i) {
            if (i == measured) {
                first = double(clock.nsecsElapsed()) / measured;
            }
            if (i == blocks - measured)
                clock.restart();
            live.push(block);
        }
        last = double(clock.nsecsElapsed()) / measured;
        std::printf("transcriber push of 100 ms blocks, %d blocks (3 h):\n", blocks);
        std::printf("  per push, first 5 min: %.2f us   hour 3 (history full): %.2f us   ratio %.2f\n", first / 1000,
                    last / 1000, last / first);
        live.reset();
    }
    std::printf("resident memory at the end: %s\n", residentMemory().constData());
    return 0;
}
