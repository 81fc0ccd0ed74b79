// Opening a note with a 3-hour transcript (3,000 segments, about 3.6 s each) and a
// 200-item document, served by a loopback HTTP server in this process (answers
// made once, sent as they are), through the real NotesAPI and the app's loader:
// from the selection to the moment every stage (record, transcript, marks,
// document) is published. Prints, over the runs, the wall time and the main
// thread's CPU time in that span (the main thread only applies answers; requests
// and JSON decoding run on the pool), and their ratio.
//
//   bench_opennote [runs]     default 30
//
// See bench/README.md.
#include "model/library/NoteLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThreadPool>

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

// Qt writes the JSON as UTF-8, and the byte counts printed at the end are the sizes of these
// strings.
std::string compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// The id n1 has to agree with the served paths and with the selection in main. The duration,
// 10,800,000 ms, is 3000 segments of 3600 ms, so it fits the transcript main asks for.
std::string recordingJson()
{
    return compact({{u"id"_qs, u"n1"_qs}, {u"kind"_qs, u"lecture"_qs}, {u"title"_qs, u"3시간 강의"_qs},
                    {u"status"_qs, u"done"_qs}, {u"progress"_qs, u"ready"_qs}, {u"transcript_ready"_qs, true},
                    {u"started_at"_qs, u"2026-12-17T09:00:00Z"_qs}, {u"duration_ms"_qs, 10'800'000},
                    {u"speakers"_qs, QJsonArray{QJsonObject{{u"id"_qs, u"s1"_qs}, {u"name"_qs, u"교수"_qs}},
                                               QJsonObject{{u"id"_qs, u"s2"_qs}, {u"name"_qs, u"학생"_qs}}}}});
}

// Segments lie on a 3600 ms grid and last 3500 ms, which leaves a gap of 100 ms. With 3000 of them
// the last starts at 2999 * 3600 = 10,796,400 and ends at 10,799,900, just inside the recording's
// duration.
std::string transcriptJson(int segments)
{
    QJsonArray list;
    for (int i = 0; i < segments; ++i) {
        // Widened before the multiplication: in int the product would overflow from about 596,000
        // segments on.
        const qint64 start = qint64(i) * 3600;
        // Speaker s2 gets each index divisible by 7 (0, 7, 14 and so on), s1 the rest.
        list.append(QJsonObject{{u"idx"_qs, i},
                                {u"speaker_id"_qs, i % 7 ? u"s1"_qs : u"s2"_qs},
                                {u"start_ms"_qs, start},
                                {u"end_ms"_qs, start + 3500},
                                {u"text"_qs, u"오늘은 %1번째 주제로 넘어가서 the gradient of the loss를 다시 봅니다"_qs.arg(i)}});
    }
    return compact({{u"speakers"_qs, QJsonArray{QJsonObject{{u"id"_qs, u"s1"_qs}, {u"name"_qs, u"교수"_qs}},
                                                 QJsonObject{{u"id"_qs, u"s2"_qs}, {u"name"_qs, u"학생"_qs}}}},
                    {u"segments"_qs, list}});
}

// Only full sections of 20 are made, so a remainder is dropped: 200 items give 10 sections, 205
// would too, and fewer than 20 give none. Item n points at segment n * 15, and 54000 ms is 15 *
// 3600, so indexes and times agree with transcriptJson. Item 199 starts at segment 2985, which
// keeps the evidence within 3000 segments.
std::string documentJson(int items)
{
    QJsonArray sections;
    const int perSection = 20;
    for (int s = 0; s < items / perSection; ++s) {
        QJsonArray list;
        for (int i = 0; i < perSection; ++i) {
            const int n = s * perSection + i;
            QJsonObject item{{u"id"_qs, u"it-%1"_qs.arg(n)},
                             {u"type"_qs, s % 4 == 3 ? u"action"_qs : u"point"_qs},
                             {u"kind"_qs, s % 4 == 3 ? u"action"_qs : u"point"_qs},
                             {u"text"_qs, u"핵심 내용 %1: 손실 함수의 기울기를 따라 매개변수를 고친다"_qs.arg(n)},
                             {u"evidence"_qs, QJsonArray{QJsonObject{{u"seg_start"_qs, n * 15},
                                                                     {u"seg_end"_qs, n * 15 + 3},
                                                                     {u"start_ms"_qs, n * 54000},
                                                                     {u"end_ms"_qs, n * 54000 + 14000}}}}};
            // Sections 3 and 7 of the 10 are action sections, so 40 of the 200 items carry these
            // extra fields.
            if (s % 4 == 3)
                item.insert(u"fields"_qs, QJsonObject{{u"owner"_qs, u"김"_qs}, {u"due_date"_qs, u"2026-12-24"_qs}});
            list.append(item);
        }
        sections.append(QJsonObject{{u"key"_qs, u"sec-%1"_qs.arg(s)}, {u"title"_qs, u"주제 %1"_qs.arg(s)},
                                    {u"type"_qs, s % 4 == 3 ? u"action"_qs : u"bullets"_qs}, {u"items"_qs, list}});
    }
    return compact({{u"id"_qs, u"doc-n1"_qs}, {u"version"_qs, 1},
                    {u"header"_qs, QJsonObject{{u"title"_qs, u"3시간 강의"_qs}}},
                    {u"template"_qs, QJsonObject{{u"id"_qs, u"tpl_lecture"_qs}, {u"name"_qs, u"강의 노트"_qs}}},
                    {u"sections"_qs, sections}});
}

// One mark every 15 minutes, the last at 11 * 900,000 = 9,900,000 ms. The count of 12 is checked
// again after each load in main.
std::string marksJson()
{
    QJsonArray marks;
    for (int i = 0; i < 12; ++i)
        marks.append(QJsonObject{{u"id"_qs, u"m%1"_qs.arg(i)}, {u"kind"_qs, u"bookmark"_qs}, {u"at_ms"_qs, i * 900000}});
    return compact({{u"marks"_qs, marks}});
}

// Counts the calling thread only, so both readings of a span must be taken on the same thread.
// Time spent blocked does not add to it.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Takes a copy, so the caller's samples keep their run order. The input must not be empty. For an
// even count it gives the upper of the two middle values: of 30 samples, the 16th smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max lifts that to 1, so the sample vectors
    // are never empty when median and min_element read them.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    const std::string recording = recordingJson();
    const std::string transcript = transcriptJson(3000);
    const std::string document = documentJson(200);
    const std::string marks = marksJson();
    httplib::Server server;
    // Without this, small writes could be held back for an acknowledgement, and that delay would
    // count as loading time.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(1000);
    // A content type that cpp-httplib does not gzip: servers in service answer at once.
    const auto serve = [&server](const char *path, const std::string &body) {
        // The handler keeps a reference to the body, so a temporary must not be passed here. The
        // four strings in main are declared before the server and outlive it.
        server.Get(path, [&body](const httplib::Request &, httplib::Response &res) {
            res.set_content(body, "application/json; charset=utf-8");
        });
    };
    serve("/v1/recordings/n1", recording);
    serve("/v1/recordings/n1/transcript", transcript);
    serve("/v1/recordings/n1/document", document);
    serve("/v1/recordings/n1/marks", marks);
    // Binding comes before the thread starts, so the port is known for the base address below.
    // listen_after_bind blocks until the server is stopped, hence a thread of its own.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::yield();

    const QString base = u"http://127.0.0.1:%1"_qs.arg(port);
    auto api = std::make_shared<const NotesAPI>([base] { return base; }, std::function<QString()>([] { return u"bench"_qs; }));
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    DetailState detail;
    std::optional<QString> selection;
    bool loaded = false;
    // The third callback ignores its arguments and ends the wait whatever was reported; the check
    // on detail after the loop decides whether the load was whole. The callbacks refer to
    // selection and loaded, which are declared earlier and so outlive the loader.
    NoteLoader loader(api, &pool, &detail,
                      {[&] { return selection; }, [](const QString &) {}, [&](const QString &, bool) { loaded = true; }});

    std::vector<double> wallMs;
    std::vector<double> mainMs;
    QElapsedTimer timer;
    // Runs one pass more than asked, as the first is not recorded.
    for (int i = 0; i <= runs; ++i) {
        // Clearing the state first keeps the previous pass's data from satisfying the check below,
        // and all of it happens before the timer starts.
        selection.reset();
        detail.clear();
        loaded = false;
        selection = u"n1"_qs;
        timer.start();
        const double cpu0 = threadCpuMs();
        loader.loadDetail(u"n1"_qs);
        // Blocks while there is no event, so waiting for the server costs the main thread next to
        // no CPU time; a busy loop would show up in that figure.
        while (!loaded)
            app.processEvents(QEventLoop::WaitForMoreEvents);
        // CPU time is read after the timer starts and before the wall time is taken, so its span
        // lies inside the wall span.
        const double main = threadCpuMs() - cpu0;
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        // Checked once both times are taken, so it is not measured. The counts 3000 and 12 must
        // follow the transcriptJson call and marksJson.
        if (!detail.hasDocument() || !detail.hasTranscript() || detail.segments()->size() != 3000
            || detail.marks().size() != 12) {
            std::fprintf(stderr, "the note did not load whole\n");
            return 2;
        }
        if (i == 0)
            continue; // warm-up: connections and first allocations
        wallMs.push_back(wall);
        mainMs.push_back(main);
    }
    // The join returns only when listen_after_bind does, so the stop has to come first.
    server.stop();
    serving.join();

    std::printf("runs %d; transcript %zu bytes (3000 segments), document %zu bytes (200 items)\n", runs,
                transcript.size(), document.size());
    std::printf("selection to all stages published: median %.2f ms, min %.2f, max %.2f\n", median(wallMs),
                *std::min_element(wallMs.begin(), wallMs.end()), *std::max_element(wallMs.begin(), wallMs.end()));
    // The percentage is the ratio of the two medians, which may come from different runs, not the
    // median of the ratios per run: 12 ms over 60 ms prints 20 %.
    std::printf("main-thread CPU in that span: median %.2f ms, min %.2f, max %.2f (%.0f %% of the wall time)\n",
                median(mainMs), *std::min_element(mainMs.begin(), mainMs.end()),
                *std::max_element(mainMs.begin(), mainMs.end()), 100.0 * median(mainMs) / median(wallMs));
    return 0;
}
