// What a note in processing costs while the window just shows it, offscreen.
//
// The real root window (Main.qml through the app's QML module) over a real
// model on the test fakes, a library of 20 notes, the model's clock moving in
// real time (so the 2 s list poll runs while a note processes). Three windows,
// one after another in each round:
// - ready:  no note processing (the anchor: the window at rest);
// - shown:  the first note processing, its row (and its spinner) in view;
// - hidden: the same, the window hidden (as when closed to the tray).
// For each, after 3 s of settling, the whole process's CPU time (getrusage: the
// main thread, the render and network threads and the in-process fake server)
// over `seconds`, as a share of one core, and the frames drawn per second.
//
//   bench_spinner [seconds] [rounds]     defaults 20 and 3
//
// See bench/README.md.

#include "support/FakeLibrary.h"
#include "support/app/RootRig.h"

#include <QApplication>
#include <QEventLoop>
#include <QQuickStyle>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figure
{
    double corePercent = 0;
    double framesPerSecond = 0;
};

enum class Mode { ready, shown, hidden };

bool measure(Mode mode, int seconds, Figure &out)
{
    RootRig rig;
    FakeLibrary library(rig.models.server.http());
    library.seed(20, 10, QDateTime::currentDateTime().addSecs(-600), {u"Physics"_qs});
    if (mode != Mode::ready)
        library.setProgress(library.notes().at(0).id, u"transcribing"_qs, false);
    if (!rig.load())
        return false;
    QQuickWindow *window = rig.window();
    // The model's clock follows the wall clock, so its timer polls as in the program.
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { *rig.models.now += 100; });
    clock.start(100);
    if (mode == Mode::hidden)
        window->hide();
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { ++frames; });
    wait(3000);
    frames = 0;
    const double cpuAt = processCpuSeconds();
    wait(seconds * 1000);
    out.corePercent = (processCpuSeconds() - cpuAt) / seconds * 100;
    out.framesPerSecond = double(frames) / seconds;
    return true;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("RADEZ_ARA_KEYCHAIN", "memory");
    const QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + u"/.config"_qs));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + u"/.cache"_qs));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    const std::map<Mode, const char *> names{{Mode::ready, "ready (anchor)"},
                                             {Mode::shown, "processing, shown"},
                                             {Mode::hidden, "processing, window hidden"}};
    std::map<Mode, std::vector<double>> cpu, fps;
    std::vector<double> shownOverReady, hiddenOverReady;
    for (int round = 0; round < rounds; ++round) {
        std::map<Mode, Figure> figures;
        for (const Mode mode : {Mode::ready, Mode::shown, Mode::hidden}) {
            if (!measure(mode, seconds, figures[mode])) {
                std::fprintf(stderr, "bench_spinner: no window\n");
                return 1;
            }
            cpu[mode].push_back(figures[mode].corePercent);
            fps[mode].push_back(figures[mode].framesPerSecond);
            std::printf("round %d, %s: %.2f %% of a core, %.1f frames/s\n", round + 1, names.at(mode),
                        figures[mode].corePercent, figures[mode].framesPerSecond);
        }
        shownOverReady.push_back(figures[Mode::shown].corePercent - figures[Mode::ready].corePercent);
        hiddenOverReady.push_back(figures[Mode::hidden].corePercent - figures[Mode::ready].corePercent);
    }
    for (const auto &[mode, name] : names)
        std::printf("%s: median %.2f %% of a core, %.1f frames/s\n", name, median(cpu[mode]), median(fps[mode]));
    std::printf("processing note shown, above the window at rest (median of rounds): %.2f %% of a core\n",
                median(shownOverReady));
    std::printf("processing note, window hidden, above the window at rest: %.2f %% of a core\n",
                median(hiddenOverReady));
    return 0;
}
