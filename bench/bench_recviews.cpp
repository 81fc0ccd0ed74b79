// The recording views under live text.
//
// frame: the recording panel in an offscreen window over a real model whose live
//   text holds 300 paragraphs (fed through the fake live socket; the model keeps
//   the newest 200). Each step changes the live text (a new interim text, then a
//   new final line that closes a paragraph) and times the change up to the end of
//   the next rendered frame. Prints the median and the 95th percentile.
// cpu: a recording of generated audio with live text streaming (a final line
//   every 2 s, an interim text every 0.5 s) for the given seconds, with the panel
//   and the captions window shown ("window") or no view at all ("none"). Prints
//   the process's CPU time over the recording as a share of one core.

#include "../tests/app/recording/PanelRig.h"

#include "display/recording/CaptionPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickStyle>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString line(int i)
{
    return QStringLiteral("%1번째 문단입니다. 오늘 강의에서는 시간 복잡도와 공간 복잡도를 차례로 다루고, 예제를 하나씩 풀어 보면서 각 풀이가 어떤 자료 구조를 쓰는지도 함께 살펴봅니다.")
        .arg(i);
}

int fail(const char *why)
{
    std::fprintf(stderr, "bench_recviews: %s\n", why);
    return 1;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int frame()
{
    PanelRig rig;
    QQuickWindow *window = rig.show(1100, 760);
    if (!window || !QTest::qWaitForWindowExposed(window))
        return fail("no window");
    rig.model->record(u"lecture"_qs, u"mic"_qs);
    if (!QTest::qWaitFor([&] { return rig.live.count() == 1; }, 10000))
        return fail("no live socket");
    int n = 0;
    for (; n < 301; ++n)
        rig.say(QString::number(n), line(n), n * 6000, n * 6000 + 2000);
    if (!QTest::qWaitFor([&] { return rig.model->live()->ui().paragraphs.size() >= 200; }, 60000))
        return fail("the paragraphs did not arrive");
    QTest::qWait(500);

    // From the live change reaching the main thread (the model's report) to the
    // end of the frame that shows it.
    QElapsedTimer clock;
    clock.start();
    qint64 changedAt = -1, shownAt = -1;
    QObject::connect(rig.model->live(), &LiveModel::uiChanged, window, [&] {
        if (changedAt < 0)
            changedAt = clock.nsecsElapsed();
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (changedAt >= 0 && shownAt < 0)
            shownAt = clock.nsecsElapsed();
    });
    std::vector<double> ms;
    for (int step = 0; step < 200; ++step, ++n) {
        changedAt = shownAt = -1;
        if (step % 2 == 0)
            rig.live.transcript(0, QString::number(n), line(n).left(20), n * 6000, n * 6000 + 500, false);
        else
            rig.say(QString::number(n), line(n), n * 6000, n * 6000 + 2000);
        if (!QTest::qWaitFor([&] { return shownAt >= 0; }, 5000))
            return fail("no frame after the change");
        ms.push_back(double(shownAt - changedAt) / 1e6);
        QTest::qWait(20);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("frame after a live-text change, %zu paragraphs held: median %.2f ms, p95 %.2f ms, max %.2f ms\n",
                size_t(rig.model->live()->ui().paragraphs.size()), ms[ms.size() / 2], ms[ms.size() * 95 / 100],
                ms.back());
    return 0;
}

int cpu(bool withWindow, int seconds)
{
    PanelRig rig;
    QQuickWindow *window = nullptr;
    if (withWindow) {
        window = rig.show(1100, 760);
        if (!window || !QTest::qWaitForWindowExposed(window))
            return 1;
    }
    rig.model->record(u"lecture"_qs, u"mic"_qs);
    if (!QTest::qWaitFor([&] { return rig.live.count() == 1; }, 10000))
        return 1;
    if (withWindow) {
        auto *captions = qmlEngine(rig.find(u"panel"_qs))
                             ->singletonInstance<CaptionPanel *>(qmlTypeId("Ostrel", 1, 0, "Captions"));
        captions->show();
    }
    const double start = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; wall.elapsed() < seconds * 1000; ++i) {
        const qint64 at = i * 6000;
        rig.live.transcript(0, QString::number(i), line(i).left(30), at, at + 500, false);
        QTest::qWait(500);
        rig.live.transcript(0, QString::number(i), line(i).left(60), at, at + 1000, false);
        QTest::qWait(500);
        rig.live.transcript(0, QString::number(i), line(i).left(80), at, at + 1500, false);
        QTest::qWait(500);
        rig.say(QString::number(i), line(i), at, at + 2000);
        rig.ticks(1);
        QTest::qWait(500);
    }
    const double used = cpuSeconds() - start;
    std::printf("%s: %.1f %% of one core over %lld s of recording\n", withWindow ? "panel + captions" : "no view",
                100.0 * used / (double(wall.elapsed()) / 1000.0), wall.elapsed() / 1000);
    rig.model->stopRecording();
    (void)QTest::qWaitFor([&] { return !rig.model->session()->active(); }, 10000);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("frame");
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    if (mode == u"frame")
        return frame();
    if (mode == u"window" || mode == u"none")
        return cpu(mode == u"window", seconds);
    std::fprintf(stderr, "usage: bench_recviews frame | window SECONDS | none SECONDS\n");
    return 2;
}
