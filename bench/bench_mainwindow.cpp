// The main window over a 2,000-note library, offscreen.
//
// The real root window (Main.qml through the app's QML module) over a real model
// on the test fakes; the fake notes server holds 2,000 notes over 400 days in
// three folders, one of them still being processed so that the model polls the
// list every 2 s.
// - first frame: the window is shown while the list request is held at the
//   server; then the answer goes out. Times from the rows reaching the list
//   model (main thread) to the end of the next frame, and from letting the
//   request go to that frame.
// - scroll: the notes list from top to bottom in steps of `step` pixels (a
//   wheel notch), each step timed from the position change to the end of the
//   frame that shows it. Prints median, 95th percentile and max, and how many
//   frames took 16 ms or more, by the clock and by the main thread's CPU time
//   (on a busy machine the clock also counts the waits for a free core).
// - poll: the processing note changes its progress on the server before each
//   poll (on the model's clock). For each poll: the rows the list model
//   announced as changed, the note row delegates whose properties changed, and
//   the main thread's CPU time from the tick to the end of the frame that shows
//   the change (the network and decoding threads left out), and the time from
//   the row's change to that frame.
//   Exits non-zero when a poll touched more than one row or delegate.
//
//   bench_mainwindow [polls] [step]     defaults 30 and 100
//
// See bench/README.md.

#include "support/app/ItemFind.h"

#include "support/FakeLibrary.h"
#include "support/app/RootRig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaProperty>
#include <QQuickStyle>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTimer>

#include <ctime>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <vector>

namespace {

int fail(const char *why)
{
    std::fprintf(stderr, "bench_mainwindow: %s\n", why);
    return 1;
}

struct Spread
{
    double median = 0, p95 = 0, max = 0;
    static Spread of(std::vector<double> v)
    {
        std::sort(v.begin(), v.end());
        return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back()};
    }
};

// Counts the delegates whose properties changed: every notify signal of a
// note row's delegate is connected to one slot that notes its sender.
class DelegateSpy : public QObject
{
    Q_OBJECT
public:
    std::set<QObject *> changed;

    void watch(QQuickItem *view)
    {
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("hit()"));
        QQuickItem *content = view->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *delegate : content->childItems()) {
            const QMetaObject *meta = delegate->metaObject();
            // The delegate's own (QML-declared) properties: its roles.
            for (int i = QQuickItem::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
                const QMetaProperty p = meta->property(i);
                if (p.hasNotifySignal())
                    QObject::connect(delegate, p.notifySignal(), this, slot, Qt::UniqueConnection);
            }
        }
    }

public Q_SLOTS:
    void hit() { changed.insert(sender()); }
};

// CPU time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Waits in a real event loop (the thread sleeps until an event comes, as the
// program's loop does) until `done` holds after a frame of `window`, at most
// `ms`. QTest::qWaitFor polls every 10 ms instead, which would add up to 10 ms
// to every frame measured.
bool runUntil(QQuickWindow *window, const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

void idle(QQuickWindow *window, int ms)
{
    runUntil(window, [] { return false; }, ms);
}

// Times the delivery of the events that resume the model's awaits (a future's
// watcher reporting), while `on`: in a poll that is the list answer being
// applied on the main thread (the model's comparison, the row's change and the
// delegate's bindings).
class TimingApp : public QApplication
{
public:
    using QApplication::QApplication;
    bool on = false;
    double resumedMs = 0;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!on || !receiver->inherits("QFutureWatcherBase"))
            return QApplication::notify(receiver, event);
        QElapsedTimer t;
        t.start();
        const bool done = QApplication::notify(receiver, event);
        resumedMs += double(t.nsecsElapsed()) / 1e6;
        return done;
    }
};

int run(TimingApp &app, int polls, int step)
{
    RootRig rig;
    FakeLibrary library(rig.models.server.http());
    library.seed(2000, 400, QDateTime::currentDateTime().addSecs(-600), {u"Physics"_qs, u"Product"_qs, u"Budget"_qs});
    const QString busyId = library.notes().at(3).id;
    library.setProgress(busyId, u"transcribing"_qs, false);

    // The list request waits at the server until the window is up.
    auto held = std::make_shared<QSemaphore>();
    auto holding = std::make_shared<std::atomic<bool>>(true);
    library.setGate([held, holding](const FakeServer::Request &r) {
        if (holding->load() && r.method == "GET" && r.path == u"/v1/recordings")
            held->acquire();
    });
    if (!rig.load())
        return fail("no window");
    QQuickWindow *window = rig.window();
    QQuickItem *view = itemNamed(window->contentItem(), u"notesView"_qs);
    if (!view)
        return fail("no notes list");
    RecordingListModel *notes = rig.model().library()->notes();

    QElapsedTimer clock;
    clock.start();
    qint64 rowsAt = -1, frameAt = -1;
    QObject::connect(notes, &QAbstractItemModel::rowsInserted, window, [&] {
        if (rowsAt < 0)
            rowsAt = clock.nsecsElapsed();
    });
    QObject::connect(notes, &QAbstractItemModel::modelReset, window, [&] {
        if (rowsAt < 0 && notes->rowCount() > 0)
            rowsAt = clock.nsecsElapsed();
    });
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (rowsAt >= 0 && frameAt < 0)
            frameAt = clock.nsecsElapsed();
    });
    idle(window, 300);
    const qint64 releasedAt = clock.nsecsElapsed();
    holding->store(false);
    held->release(100);
    if (!runUntil(window, [&] { return frameAt >= 0; }, 30000))
        return fail("the list did not arrive");
    std::printf("first frame: %d rows; rows to frame %.1f ms, request out to frame %.1f ms\n", notes->rowCount(),
                double(frameAt - rowsAt) / 1e6, double(frameAt - releasedAt) / 1e6);
    idle(window, 500);

    qint64 changedAt = -1;
    qint64 shownAt = -1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        if (changedAt >= 0 && shownAt < 0)
            shownAt = clock.nsecsElapsed();
    });

    // A frame with nothing changed: what drawing the window costs by itself.
    std::vector<double> still;
    for (int i = 0; i < 100; ++i) {
        shownAt = -1;
        changedAt = clock.nsecsElapsed();
        window->update();
        if (!runUntil(window, [&] { return shownAt >= 0; }, 5000))
            return fail("no frame after an update");
        still.push_back(double(shownAt - changedAt) / 1e6);
    }
    const Spread bare = Spread::of(still);
    std::printf("frame with nothing changed: median %.2f ms, p95 %.2f ms, max %.2f ms\n", bare.median, bare.p95,
                bare.max);

    // Scrolling from top to bottom.
    std::vector<double> frames;
    const auto end = [&] {
        return view->property("contentHeight").toReal() + view->property("originY").toReal() - view->height();
    };
    std::vector<double> frameCpu;
    double cpuAtFrame = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] { cpuAtFrame = threadCpuMs(); });
    for (qreal y = view->property("contentY").toReal(); y < end();) {
        y = std::min(y + step, end());
        shownAt = -1;
        const double cpuAt = threadCpuMs();
        changedAt = clock.nsecsElapsed();
        view->setProperty("contentY", y);
        if (!runUntil(window, [&] { return shownAt >= 0; }, 5000))
            return fail("no frame after a scroll step");
        frames.push_back(double(shownAt - changedAt) / 1e6);
        frameCpu.push_back(cpuAtFrame - cpuAt);
    }
    changedAt = -1;
    const Spread scroll = Spread::of(frames);
    const long slow = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms >= 16.0; });
    std::printf("scroll: %zu frames over %.0f px (step %d px); median %.2f ms, p95 %.2f ms, max %.2f ms; "
                "%ld at 16 ms or more\n",
                frames.size(), end(), step, scroll.median, scroll.p95, scroll.max, slow);
    const Spread work = Spread::of(frameCpu);
    const long slowWork = std::count_if(frameCpu.begin(), frameCpu.end(), [](double ms) { return ms >= 16.0; });
    std::printf("  main thread CPU per scroll frame: median %.2f ms, p95 %.2f ms, max %.2f ms; %ld at 16 ms or more\n",
                work.median, work.p95, work.max, slowWork);

    // Polls that change one note, with the list back at the top where that note shows.
    QMetaObject::invokeMethod(view, "positionViewAtBeginning");
    idle(window, 300);
    int rows = 0;
    bool applied = false;
    QObject::connect(notes, &QAbstractItemModel::dataChanged, window, [&](const QModelIndex &a, const QModelIndex &b) {
        rows += b.row() - a.row() + 1;
        if (!applied) {
            applied = true;
            shownAt = -1;
            changedAt = clock.nsecsElapsed();
        }
    });
    int structural = 0;
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        QObject::connect(notes, signal, window, [&] { ++structural; });
    QObject::connect(notes, &QAbstractItemModel::modelReset, window, [&] { ++structural; });
    QObject::connect(notes, &QAbstractItemModel::rowsMoved, window, [&] { ++structural; });
    std::vector<double> pollMs;
    std::vector<double> applyMs;
    std::vector<double> resumeMs;
    int worstRows = 0;
    size_t worstDelegates = 0;
    for (int i = 0; i < polls; ++i) {
        library.setProgress(busyId, i % 2 ? u"transcribing"_qs : u"summarizing"_qs, false);
        DelegateSpy spy;
        spy.watch(view);
        rows = 0;
        applied = false;
        // The tick of the poll's slot of the 2 s cycle; the clock then moves on to
        // the next cycle's first slot, so the model's own half-second timer (on
        // the same injected clock) does not poll again meanwhile.
        *rig.models.now += 1000;
        const double cpuAt = threadCpuMs();
        app.resumedMs = 0;
        app.on = true;
        rig.model().tick();
        *rig.models.now += 1000;
        if (!runUntil(window, [&] { return applied && shownAt >= 0; }, 10000))
            return fail("a poll did not change the list");
        pollMs.push_back(threadCpuMs() - cpuAt);
        app.on = false;
        resumeMs.push_back(app.resumedMs);
        applyMs.push_back(double(shownAt - changedAt) / 1e6);
        changedAt = -1;
        worstRows = std::max(worstRows, rows);
        worstDelegates = std::max(worstDelegates, spy.changed.size());
        idle(window, 50);
    }
    const Spread poll = Spread::of(pollMs);
    const Spread apply = Spread::of(applyMs);
    const Spread resumed = Spread::of(resumeMs);
    std::printf("poll changing one note: %d polls; at most %d row(s) changed, %zu delegate(s) updated, %d "
                "structural change(s)\n",
                polls, worstRows, worstDelegates, structural);
    std::printf("  answer applied on the main thread: median %.2f ms, max %.2f ms\n", resumed.median, resumed.max);
    std::printf("  row change to the end of its frame: median %.2f ms, max %.2f ms\n", apply.median, apply.max);
    std::printf("  main thread CPU from the tick to that frame (the note's progress spinner draws meanwhile): "
                "median %.2f ms, p95 %.2f ms, max %.2f ms\n",
                poll.median, poll.p95, poll.max);
    return worstRows <= 1 && worstDelegates <= 1 && structural == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("RADEZ_ARA_KEYCHAIN", "memory");
    // Settings and caches in a folder that ends with the run.
    const QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + u"/.config"_qs));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + u"/.cache"_qs));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    TimingApp app(argc, argv);
    const int polls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const int step = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    return run(app, polls, step);
}

#include "bench_mainwindow.moc"
