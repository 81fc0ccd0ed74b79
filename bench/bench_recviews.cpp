// The recording views under live text.
//
// frame: the recording panel in an offscreen window over a real model whose live
//   text holds 300 paragraphs (fed through the fake live socket; the model keeps
//   the newest 200). Each step changes the live text (a new interim text, then a
//   new final line that closes a paragraph) and times the change up to the end of
//   the first rendered frame that shows the list's end again. Prints the
//   median and the 95th percentile of the wall time and of the main thread's
//   CPU time over it, for all changes and for each kind.
// cpu: a recording of generated audio with live text streaming (a final line
//   every 2 s, an interim text every 0.5 s) for the given seconds, with the panel
//   and the captions window shown ("window") or no view at all ("none"). Prints
//   the process's CPU time over the recording as a share of one core.

#include "../tests/app/views/recording/PanelRig.h"

#include "views/recording/CaptionPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlEngine>
#include <QQuickStyle>

#include <sys/resource.h>
#include <time.h>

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

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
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

    // From the live change reaching the main thread (the first row signal or
    // the model's report) to the end of the frame that shows it: the wall time,
    // and the main thread's CPU time over it (the views' work: the rows, the
    // layout and, with the software renderer, the rendering), which leaves out
    // the waits for the next frame.
    QElapsedTimer clock;
    clock.start();
    qint64 changedAt = -1, shownAt = -1, cpuAt = 0, cpuShown = 0;
    const auto changed = [&] {
        if (changedAt < 0) {
            changedAt = clock.nsecsElapsed();
            cpuAt = threadCpuNs();
        }
    };
    LiveParagraphList *rows = rig.model->live()->paragraphs();
    QObject::connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, window, changed);
    QObject::connect(rows, &QAbstractItemModel::rowsAboutToBeInserted, window, changed);
    QObject::connect(rows, &QAbstractItemModel::dataChanged, window, changed);
    QObject::connect(rig.model->live(), &LiveModel::uiChanged, window, changed);
    // The frame that shows the change is the first one with the list at its
    // end again: a change that makes the text longer is seen only once the
    // list has followed it.
    QQuickItem *list = rig.find(u"liveList"_qs);
    if (!list)
        return fail("no live list");
    // The list's own atYEnd goes by its estimated content height, which drifts
    // once rows are dropped at the top; its footer's place is exact.
    const auto endShown = [list] {
        const auto *footer = list->property("footerItem").value<QQuickItem *>();
        return footer && footer->y() + footer->height() <= list->property("contentY").toReal() + list->height() + 1;
    };
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (changedAt >= 0 && shownAt < 0 && endShown()) {
            shownAt = clock.nsecsElapsed();
            cpuShown = threadCpuNs();
        }
    });
    std::vector<double> interim, added, interimCpu, addedCpu;
    for (int step = 0; step < 200; ++step, ++n) {
        changedAt = shownAt = -1;
        if (step % 2 == 0)
            rig.live.transcript(0, QString::number(n), line(n).left(20), n * 6000, n * 6000 + 500, false);
        else
            rig.say(QString::number(n), line(n), n * 6000, n * 6000 + 2000);
        if (!QTest::qWaitFor([&] { return shownAt >= 0; }, 5000))
            return fail("the change was not shown at the list's end");
        (step % 2 == 0 ? interim : added).push_back(double(shownAt - changedAt) / 1e6);
        (step % 2 == 0 ? interimCpu : addedCpu).push_back(double(cpuShown - cpuAt) / 1e6);
        QTest::qWait(20);
    }
    const auto print = [](const char *what, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        std::printf("  %-14s median %.2f ms, p95 %.2f ms, max %.2f ms\n", what, ms[ms.size() / 2],
                    ms[ms.size() * 95 / 100], ms.back());
    };
    const auto join = [](std::vector<double> a, const std::vector<double> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::printf("live-text change to the frame that shows it, %zu paragraphs held\n",
                size_t(rig.model->live()->ui().paragraphs.size()));
    std::printf("wall time:\n");
    print("all changes", join(interim, added));
    print("interim text", interim);
    print("new paragraph", added);
    std::printf("main thread CPU time:\n");
    print("all changes", join(interimCpu, addedCpu));
    print("interim text", interimCpu);
    print("new paragraph", addedCpu);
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
    // A window's update request waits on a fixed idle timer of the platform
    // (5 ms by default, more on a busy machine) before the frame starts: that
    // is scheduling, not the views' work, and it decided the slow tail of the
    // frame times. At 0 the frame starts at once and the time is the work.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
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
