// The app model's own costs, with the project's fake servers in a child process
// (so that their threads and event loop are not counted) and generated audio
// sources paced in real time.
//
//   bench_model startup [recordings]   default 500 waiting recordings
//       AppModel built without a window over a store of waiting recordings: the
//       construction (one main-thread block), the time until the waiting list is
//       filled (the store is read on a worker), the time until the first refresh has
//       loaded the profile and uploaded every waiting recording, and the longest
//       gap of a 1 ms main-thread heartbeat meanwhile (the longest block).
//   bench_model capture [seconds]       default 30
//       The bare capture path: CaptureSession over two generated sources, mixed,
//       encoded and written; the process's CPU time over the steady window.
//   bench_model record [seconds]        default 30
//       The same sources recorded through AppModel with live text on (the fake live
//       socket sends a line a second) and translation on; the process's CPU time over
//       the same window, then the cost of the model's half-second tick.
//   bench_model serve
//       The fake notes and live servers; prints their addresses (used by the above).
//
// See bench/README.md.
#include "model/app/AppModel.h"
#include "model/app/CompositionRoot.h"
#include "store/LocalStore.h"
#include "support/FakeLiveServer.h"
#include "support/LiveSocketTo.h"
#include "support/FakeNotesServer.h"
#include "support/audio/FakeAudioSource.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>
#include <QWebSocket>

#include <QCoro/QCoroTask>

#include <sys/prctl.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "bench_model: %s\n", what);
    return 1;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadCpuMicros()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Runs the event loop for `ms` milliseconds.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, checking every 5 ms; false after `ms`.
template<typename F>
bool runUntil(F done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        runFor(5);
    }
    return true;
}

// ---- serve -------------------------------------------------------------------

// The fake servers. The live server sends each open socket an interim line every
// second and makes every fourth one final, a sentence of a lecture.
int serve()
{
    prctl(PR_SET_PDEATHSIG, SIGTERM); // never outlives the benchmark that started it
    FakeNotesServer notes;
    notes.http().reply("GET", u"/v1/auth/config"_qs, FakeServer::Reply::error(404, u"not_found"_qs));
    notes.http().reply("GET", u"/v1/me"_qs,
                       FakeServer::Reply::json(
                           {{u"id"_qs, u"u1"_qs}, {u"can_upload"_qs, true}, {u"live"_qs, true}}));
    notes.http().on("POST", u"/v1/live/paragraphs/translate"_qs, [](const FakeServer::Request &r) {
        return FakeServer::Reply::json({{u"text"_qs, u"EN: "_qs + r.json().value(u"text"_qs).toString()}});
    });
    FakeLiveServer live;
    int second = 0;
    QTimer lines;
    QObject::connect(&lines, &QTimer::timeout, [&] {
        ++second;
        const int line = second / 4;
        const bool final = second % 4 == 3;
        QString text = u"오늘 강의에서는 지난주에 이어 분산 시스템의 합의 문제를"_qs.left(8 + 8 * (second % 4));
        if (final)
            text += u" 살펴보겠습니다."_qs;
        for (int i = 0; i < live.count(); ++i) {
            if (live.at(i).socket && !live.at(i).gotEnd)
                live.transcript(i, u"l%1"_qs.arg(line), text, qint64(line) * 4000, qint64(second) * 1000, final);
        }
    });
    lines.start(1000);
    std::printf("%s\n%s\n", qPrintable(notes.baseURL()), qPrintable(live.baseUrl()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// The serve mode of this same program, running until this process ends.
struct Servers
{
    QProcess process;
    QString notes;
    QString live;

    bool start()
    {
        process.setProgram(QCoreApplication::applicationFilePath());
        process.setArguments({u"serve"_qs});
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start();
        if (!process.waitForStarted(10000))
            return false;
        while (process.canReadLine() || process.waitForReadyRead(10000)) {
            if (!process.canReadLine())
                continue;
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            (notes.isEmpty() ? notes : live) = line;
            if (!live.isEmpty())
                return true;
        }
        return false;
    }

    ~Servers()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

// Two generated sources as a laptop has them: microphone at 48 kHz, computer audio
// at 44.1 kHz, both in 100 ms blocks.
struct Sources
{
    std::shared_ptr<FakeAudioSource::Control> mic = std::make_shared<FakeAudioSource::Control>();
    std::shared_ptr<FakeAudioSource::Control> system = std::make_shared<FakeAudioSource::Control>();

    Sources()
    {
        mic->blockFrames = 4800;
        system->sampleRate = 44100;
        system->blockFrames = 4410;
        system->hz = 300.0;
        system->amplitude = 0.25f;
    }

    CaptureSession::SourceFactory factory() const
    {
        return [mic = mic, system = system](AudioMixer::Source which) -> std::unique_ptr<AudioSource> {
            return std::make_unique<FakeAudioSource>(which == AudioMixer::Source::mic ? mic : system);
        };
    }
};

CompositionRoot::Options modelOptions(const QTemporaryDir &dir, const QString &server, const Sources &sources)
{
    CompositionRoot::Options o;
    o.env = QProcessEnvironment();
    o.env.insert(u"RADEZ_ARA_SERVER"_qs, server);
    o.env.insert(u"RADEZ_ARA_STORE"_qs, dir.filePath(u"recordings"_qs));
    o.env.insert(u"RADEZ_ARA_KEYCHAIN"_qs, u"memory"_qs);
    o.settings = std::make_shared<QSettings>(dir.filePath(u"settings.ini"_qs), QSettings::IniFormat);
    o.settings->setValue(u"appLanguage"_qs, u"ko"_qs);
    // No desktop services: the notices, the sleep inhibitor and the sound server's
    // process list are not what is measured here.
    o.systemBus = QDBusConnection(u"bench-no-bus"_qs);
    o.sessionBus = QDBusConnection(u"bench-no-bus"_qs);
    o.sources = sources.factory();
    o.beep = [] {};
    o.processes = [] { return QList<AudioProcessProbe::Proc>(); };
    return o;
}

// ---- startup -----------------------------------------------------------------

void fillStore(const QString &root, int count)
{
    LocalStore store(root);
    const QDateTime start(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
    const QByteArray bytes(4000, 'a');
    for (int i = 0; i < count; ++i) {
        const QString id = u"00000000-0000-4000-8000-%1"_qs.arg(i, 12, 10, QLatin1Char('0'));
        const QDateTime at = start.addSecs(qint64(i) * 3600);
        store.create(LocalRecording(id, u"meeting"_qs, u"주간 회의 %1"_qs.arg(i), u"both"_qs,
                                    at.toString(Qt::ISODateWithMs)));
        QFile file(store.chunkFile(id, 0));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        store.update(id, [&](LocalRecording &r) {
            r.chunks.append(LocalChunk{0, bytes.size(), 1000, false});
            r.endedAt = at.addSecs(1).toString(Qt::ISODateWithMs);
        });
    }
}

int startup(int count)
{
    Servers servers;
    if (!servers.start())
        return fail("the fake servers did not start");
    QTemporaryDir dir;
    fillStore(dir.filePath(u"recordings"_qs), count);
    Sources sources;
    CompositionRoot::Options options = modelOptions(dir, servers.notes, sources);

    // The heartbeat: its longest gap is the longest time the main thread did not
    // get back to its event loop.
    // On a busy machine a gap can also be time the thread waited for a core, so
    // the thread's own CPU time within the gap is taken too: that part is work.
    QElapsedTimer clock;
    qint64 last = -1;
    double lastCpu = 0;
    qint64 longestGapUs = 0;
    double longestWorkUs = 0;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed() / 1000;
        const double cpu = threadCpuMicros();
        if (last >= 0) {
            longestGapUs = std::max(longestGapUs, now - last);
            longestWorkUs = std::max(longestWorkUs, cpu - lastCpu);
        }
        last = now;
        lastCpu = cpu;
    });

    const double startCpu = threadCpuMicros();
    clock.start();
    ModelServices services = CompositionRoot::build(options);
    const qint64 builtUs = clock.nsecsElapsed() / 1000;
    auto model = std::make_unique<AppModel>(std::move(services));
    const qint64 constructedUs = clock.nsecsElapsed() / 1000;
    const double constructedCpuUs = threadCpuMicros() - startCpu;
    const int waitingAtStart = model->pending()->count();
    int waitingListed = -1;
    qint64 listedUs = -1;
    QObject::connect(model->pending(), &PendingList::loadedChanged, [&] {
        waitingListed = model->pending()->count();
        listedUs = clock.nsecsElapsed() / 1000;
    });
    last = constructedUs;
    lastCpu = threadCpuMicros();
    heartbeat.start();
    const bool ready = runUntil(
        [&] { return model->me().has_value() && model->pending()->loaded() && model->pending()->count() == 0; },
        120'000);
    const qint64 readyUs = clock.nsecsElapsed() / 1000;
    heartbeat.stop();
    if (!ready)
        return fail("the first refresh did not end within 2 minutes");

    std::printf("waiting recordings listed at construction: %d; the list filled with %d, %.1f ms after the start\n",
                waitingAtStart, waitingListed, double(listedUs) / 1000);
    std::printf("construction (one block): %.1f ms (services %.1f ms, model %.1f ms), %.1f ms of CPU\n",
                double(constructedUs) / 1000, double(builtUs) / 1000, double(constructedUs - builtUs) / 1000,
                constructedCpuUs / 1000);
    std::printf("ready (profile loaded, every waiting recording uploaded): %.1f ms after the start\n",
                double(readyUs) / 1000);
    std::printf("after construction: longest heartbeat gap %.1f ms (less its 1 ms); longest main-thread work "
                "between two beats %.1f ms of CPU\n",
                double(std::max<qint64>(0, longestGapUs - 1000)) / 1000, longestWorkUs / 1000);
    model.reset();
    return 0;
}

// ---- capture and record -------------------------------------------------------

constexpr int warmUpMs = 5000;

void printWindow(const char *what, double cpu, int seconds)
{
    std::printf("%s: %.3f s of CPU over %d s (%.2f %% of one core)\n", what, cpu, seconds,
                100.0 * cpu / seconds);
}

int capture(int seconds)
{
    QTemporaryDir dir;
    Sources sources;
    CaptureSession session(sources.factory());
    std::atomic<int> stopped = 0;
    CaptureEvents events;
    events.onStopped = [&] { ++stopped; };
    session.start(dir.filePath(u"rec"_qs), 600'000, CaptureSource::both, events);
    runFor(warmUpMs);
    const double before = processCpuSeconds();
    runFor(seconds * 1000);
    const double cpu = processCpuSeconds() - before;
    session.stop();
    if (!runUntil([&] { return stopped.load() == 1; }, 10'000))
        return fail("the capture did not stop");
    printWindow("capture", cpu, seconds);
    return 0;
}

int record(int seconds)
{
    Servers servers;
    if (!servers.start())
        return fail("the fake servers did not start");
    QTemporaryDir dir;
    Sources sources;
    ModelServices services = CompositionRoot::build(modelOptions(dir, servers.notes, sources));
    services.transcriber = std::make_shared<LiveTranscriber>(std::make_shared<LiveSocketTo>(servers.live));
    AppModel model(std::move(services));
    if (!runUntil([&] { return model.me().has_value(); }, 20'000))
        return fail("the profile did not load");
    model.settings()->setTranslateOn(true);
    model.settings()->setTranslateLang(u"en"_qs);
    QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::both, false, false, false));
    if (!model.session()->active() || !model.session()->liveOn())
        return fail("the recording did not start with live text");
    runFor(warmUpMs);
    int textChanges = 0;
    int translations = 0;
    QObject::connect(model.live(), &LiveModel::partialChanged, [&] { ++textChanges; });
    QObject::connect(model.live(), &LiveModel::openTextChanged, [&] { ++textChanges; });
    QObject::connect(model.live(), &LiveModel::translationChanged, [&] { ++translations; });
    const double before = processCpuSeconds();
    runFor(seconds * 1000);
    const double cpu = processCpuSeconds() - before;
    if (model.live()->status() != LiveModel::Status::on)
        return fail("live text was not on during the window");
    printWindow("record", cpu, seconds);
    std::printf("live text during the window: %d changes of the open text, %d of the translation, "
                "%d paragraphs held\n",
                textChanges, translations, model.live()->paragraphs()->rowCount());

    // The half-second tick, called here between the model's own ones (which go on),
    // 50 ms apart: it steps through its four slots (the meeting-app probe in one, the
    // upload check in another) as it does every 2 s.
    std::vector<double> wall, cpuUs;
    for (int i = 0; i < 200; ++i) {
        runFor(50);
        QElapsedTimer t;
        const double c0 = threadCpuMicros();
        t.start();
        model.tick();
        wall.push_back(double(t.nsecsElapsed()) / 1000);
        cpuUs.push_back(threadCpuMicros() - c0);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpuUs.begin(), cpuUs.end());
    std::printf("tick: median %.1f us, 90th %.1f us, max %.1f us wall; median %.1f us, max %.1f us main-thread CPU "
                "(%zu calls)\n",
                wall[wall.size() / 2], wall[wall.size() * 9 / 10], wall.back(), cpuUs[cpuUs.size() / 2], cpuUs.back(),
                wall.size());

    model.stopRecording();
    if (!runUntil([&] { return !model.session()->active(); }, 20'000))
        return fail("the recording did not stop");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int n = args.size() > 2 ? args[2].toInt() : 0;
    if (mode == u"serve"_qs)
        return serve();
    if (mode == u"startup"_qs)
        return startup(n > 0 ? n : 500);
    if (mode == u"capture"_qs)
        return capture(n > 0 ? n : 30);
    if (mode == u"record"_qs)
        return record(n > 0 ? n : 30);
    return fail("usage: bench_model startup [recordings] | capture [seconds] | record [seconds] | serve");
}
