// The 2 s poll of the notes list at 2,000 notes, end to end: the real NotesAPI
// and LibrarySync (request on the pool, decode, the notes list model's update
// on the main thread) against a loopback HTTP server in a child process, so
// that this process's CPU time is the client's alone. Two lists, polled by
// turns:
// - unchanged: the server sends the same body every time (the poll's usual
//   answer while a note processes elsewhere);
// - changing (the anchor): one note's progress differs from the last answer,
//   so the list is decoded and one row changes.
// Prints per poll the process's CPU time (getrusage: main thread, pool,
// network) and the main thread's, and the rows an unchanged poll touched,
// which must be zero; exits non-zero when any was touched.
//
//   bench_library [polls]     default 100 of each
//
// See bench/README.md.
#include "model/library/LibrarySync.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>

#include <httplib.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

std::string listAnswer(int count, const QString &firstProgress)
{
    QJsonArray list;
    const QDateTime newest(QDate(2026, 12, 17), QTime(9, 0), QTimeZone::utc());
    for (int i = 0; i < count; ++i) {
        QJsonObject r{{u"id"_qs, u"rec-%1"_qs.arg(i, 5, 10, QLatin1Char('0'))},
                      {u"kind"_qs, i % 2 ? u"lecture"_qs : u"meeting"_qs},
                      {u"title"_qs, u"주간 회의 %1 — roadmap review"_qs.arg(i)},
                      {u"status"_qs, u"done"_qs},
                      {u"progress"_qs, i == 0 ? firstProgress : u"ready"_qs},
                      {u"transcript_ready"_qs, i != 0},
                      {u"started_at"_qs, newest.addSecs(-qint64(i) * 5400).toString(Qt::ISODate)},
                      {u"ended_at"_qs, newest.addSecs(-qint64(i) * 5400 + 3600).toString(Qt::ISODate)},
                      {u"duration_ms"_qs, 3'600'000},
                      {u"template_id"_qs, u"tpl_meeting"_qs},
                      {u"review_count"_qs, i % 4}};
        if (i % 3 == 0)
            r.insert(u"folder"_qs, u"수업"_qs);
        list.append(r);
    }
    return QJsonDocument(QJsonObject{{u"recordings"_qs, list}}).toJson(QJsonDocument::Compact).toStdString();
}

// Serves the lists until killed: "?folder=same" the same body every time,
// "?folder=moving" one whose first note's progress alternates.
[[noreturn]] void serve(int fd, const std::string &same, const std::string &movingA, const std::string &movingB)
{
    httplib::Server server;
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(100000);
    std::atomic<int> turn = 0;
    server.Get("/v1/recordings", [&](const httplib::Request &req, httplib::Response &res) {
        const bool moving = req.get_param_value("folder") == "moving";
        const std::string &body = !moving ? same : (turn++ % 2 ? movingA : movingB);
        // A content type that cpp-httplib does not gzip: servers in service answer at once.
        res.set_content(body, "application/json; charset=utf-8");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    if (::write(fd, &port, sizeof port) != sizeof port)
        std::_Exit(1);
    server.listen_after_bind();
    std::_Exit(0);
}

double processCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Poller
{
    LibrarySync sync;
    int touched = 0;
    std::vector<double> processMs, mainMs;

    Poller(std::shared_ptr<const NotesAPI> api, QThreadPool *pool, const QString &folder)
        : sync(std::move(api), pool, LibrarySync::Hooks{[] { return QList<LocalRecording>(); }, [] {
                                                             return std::optional<QString>();
                                                         }, {}, [] {}, {}})
    {
        RecordingListModel *m = sync.notes();
        QObject::connect(m, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &a, const QModelIndex &b) { touched += b.row() - a.row() + 1; });
        QObject::connect(m, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &, int a, int b) { touched += b - a + 1; });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int a, int b) { touched += b - a + 1; });
        QObject::connect(m, &QAbstractItemModel::rowsMoved, [this] { ++touched; });
        QObject::connect(m, &QAbstractItemModel::modelReset, [this] { touched += 2000; });
        sync.setFolderFilter(folder); // the first fill
        while (sync.running() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        touched = 0;
    }

    void poll()
    {
        const double process0 = processCpuMs();
        const double main0 = threadCpuMs();
        sync.refreshList();
        while (sync.running() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        processMs.push_back(processCpuMs() - process0);
        mainMs.push_back(threadCpuMs() - main0);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const int polls = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const std::string same = listAnswer(2000, u"ready"_qs);
    const std::string movingA = listAnswer(2000, u"transcribing"_qs);
    const std::string movingB = listAnswer(2000, u"summarizing"_qs);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return 2;
    const pid_t child = ::fork();
    if (child == 0)
        serve(pipeFds[1], same, movingA, movingB);
    int port = 0;
    if (::read(pipeFds[0], &port, sizeof port) != sizeof port)
        return 2;

    QCoreApplication app(argc, argv);
    const QString base = u"http://127.0.0.1:%1"_qs.arg(port);
    auto api = std::make_shared<const NotesAPI>([base] { return base; },
                                                std::function<QString()>([] { return u"bench"_qs; }));
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    Poller unchanged(api, &pool, u"same"_qs);
    Poller changing(api, &pool, u"moving"_qs);
    for (int i = 0; i < polls; ++i) {
        unchanged.poll();
        changing.poll();
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);

    std::printf("polls %d of each, %d rows, answer %zu bytes\n", polls, unchanged.sync.notes()->rowCount(), same.size());
    std::printf("unchanged list: process CPU per poll median %.2f ms, max %.2f ms; main thread median %.2f ms; "
                "rows touched %d\n",
                median(unchanged.processMs), *std::max_element(unchanged.processMs.begin(), unchanged.processMs.end()),
                median(unchanged.mainMs), unchanged.touched);
    std::printf("changing list (anchor): process CPU per poll median %.2f ms, max %.2f ms; main thread median %.2f ms; "
                "rows touched %d\n",
                median(changing.processMs), *std::max_element(changing.processMs.begin(), changing.processMs.end()),
                median(changing.mainMs), changing.touched);
    std::printf("ratio unchanged / changing, process CPU (medians): %.2f\n",
                median(unchanged.processMs) / median(changing.processMs));
    return unchanged.touched == 0 ? 0 : 1;
}
