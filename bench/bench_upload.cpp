// Upload of a long recording to a loopback storage, against curl -T of the same
// files to the same sink. Modes (see bench/upload.sh):
//   prepare <dir> <chunks> <chunk bytes>   a store with one ended recording
//   reset <dir>                            makes it waiting again (nothing stored)
//   sink <port file> [bytes/s]             the fake API and storage, until killed;
//                                          with a rate, storage reads no faster
//                                          (a link of that speed)
//   upload <dir> <base url>                one upload run; fails unless all arrived
//   pass <dir> <base url>                  one upload run, with the bytes the store wrote
//                                          to disk meanwhile against the audio sent
//   start <dir>                            loads the store only (process start-up)
#include "server/UploadEngine.h"
#include "store/LocalStore.h"
#include "text/IsoTime.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUuid>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <sys/resource.h>
#include <fstream>
#include <string>

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "bench_upload: %s\n", what);
    return 1;
}

int prepare(const QString &dir, int chunks, qint64 bytes)
{
    LocalStore store(dir);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    LocalRecording record(id, u"lecture"_qs, u"Three hours"_qs, u"mic"_qs, isoNow());
    store.create(record);
    QRandomGenerator random(3);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int seq = 0; seq < chunks; ++seq) {
        QFile file(store.chunkFile(id, seq));
        if (!file.open(QIODevice::WriteOnly))
            return fail("cannot write a chunk file");
        for (qint64 left = bytes; left > 0; left -= block.size()) {
            random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
            file.write(block.constData(), qMin<qint64>(left, block.size()));
        }
    }
    // One write of the record for all its chunks, so that a long recording is quick to make.
    store.update(id, [&](LocalRecording &r) {
        for (int seq = 0; seq < chunks; ++seq)
            r.chunks.append(LocalChunk{seq, bytes, 600'000, false});
        r.endedAt = isoNow();
    });
    return 0;
}

int reset(const QString &dir)
{
    LocalStore store(dir);
    for (const LocalRecording &record : store.all()) {
        store.update(record.clientId, [](LocalRecording &r) {
            r.serverId.reset();
            r.uploaded = false;
            r.lastError.reset();
            for (LocalChunk &chunk : r.chunks)
                chunk.stored = false;
        });
    }
    return 0;
}

// The smallest API that lets the engine run: one recording, chunks streamed into
// nothing (only counted, with their announced length checked), completion.
int sink(const char *portFile, long long rate)
{
    httplib::Server server;
    // As servers in service do: answers go out at once (not after the client's delayed
    // ACK), and a connection serves more than cpp-httplib's default of 5 requests.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_max_count(100);
    std::atomic<long long> received{0};
    std::atomic<int> bad{0};
    int port = 0;
    // cpp-httplib gzips every "application/json" answer, about 1 ms each here, which
    // servers in service skip for bodies this small; it leaves this spelling alone.
    auto json = [](httplib::Response &res, const QJsonObject &object) {
        res.set_content(QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString(),
                        "application/json; charset=utf-8");
    };
    const QJsonObject recording{{u"id"_qs, u"r1"_qs}, {u"kind"_qs, u"lecture"_qs}, {u"status"_qs, u"uploading"_qs},
                                {u"progress"_qs, u"uploading"_qs}};
    server.Post("/v1/recordings", [&](const httplib::Request &, httplib::Response &res) { json(res, recording); });
    server.Post(R"(/v1/recordings/r1/chunks/(\d+)/upload-url)", [&](const httplib::Request &req, httplib::Response &res) {
        const QString url = u"http://127.0.0.1:%1/storage/r1/%2"_qs.arg(port).arg(QString::fromStdString(req.matches[1]));
        json(res, QJsonObject{{u"url"_qs, url}, {u"headers"_qs, QJsonObject{{u"Content-Type"_qs, u"audio/aac"_qs}}}});
    });
    server.Post(R"(/v1/recordings/r1/chunks/(\d+)/done)", [&](const httplib::Request &, httplib::Response &res) {
        json(res, QJsonObject{});
    });
    server.Post("/v1/recordings/r1/complete", [&](const httplib::Request &, httplib::Response &res) {
        QJsonObject done = recording;
        done.insert(u"safe_to_delete"_qs, false); // the files stay for the next round
        json(res, done);
    });
    // Both the engine's PUTs (/storage/…) and curl's (/curl/…) are read the same
    // way; only the engine's are counted for its check.
    server.Put(R"(/(storage|curl)/.*)", [&](const httplib::Request &req, httplib::Response &res,
                                         const httplib::ContentReader &reader) {
        long long count = 0;
        const auto start = std::chrono::steady_clock::now();
        reader([&](const char *, size_t length) {
            count += static_cast<long long>(length);
            if (rate > 0)
                std::this_thread::sleep_until(start + std::chrono::microseconds(count * 1'000'000 / rate));
            return true;
        });
        if (req.has_header("Transfer-Encoding") || req.get_header_value("Content-Length") != std::to_string(count))
            ++bad;
        if (req.path.rfind("/storage/", 0) == 0)
            received += count;
        res.status = 200;
    });
    server.Get("/stats", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content(std::to_string(received.exchange(0)) + " " + std::to_string(bad.exchange(0)), "text/plain");
    });
    port = server.bind_to_any_port("127.0.0.1");
    std::ofstream(portFile) << port << "\n";
    server.listen_after_bind();
    return 0;
}

int upload(const QString &dir, const QString &base)
{
    auto store = std::make_shared<LocalStore>(dir);
    qint64 expected = 0;
    for (const LocalRecording &record : store->all()) {
        for (const LocalChunk &chunk : record.chunks)
            expected += chunk.bytes;
    }
    auto api = std::make_shared<const NotesAPI>([base] { return base; }, [] { return u"bench"_qs; });
    UploadEngine engine(api, store, [] { return true; }, [](const QString &) { return UploadExtras{}; });
    const SyncOutcome outcome = engine.syncAll(std::nullopt);
    if (outcome != SyncOutcome::done())
        return fail(qPrintable(outcome.message));

    httplib::Client client(base.toStdString());
    const httplib::Result stats = client.Get("/stats");
    if (!stats)
        return fail("no stats from the sink");
    long long received = 0;
    int bad = 0;
    std::sscanf(stats->body.c_str(), "%lld %d", &received, &bad);
    if (received != expected || bad != 0)
        return fail("the sink did not receive every byte with its exact length");
    return 0;
}

// What this process has written to storage so far (Linux: pages it dirtied, as
// /proc/self/io counts them), and its CPU time.
struct Costs
{
    long long diskBytes = -1;
    double cpuSeconds = 0;

    static Costs now()
    {
        Costs c;
        std::ifstream io("/proc/self/io");
        std::string key;
        long long value = 0;
        while (io >> key >> value) {
            if (key == "write_bytes:")
                c.diskBytes = value;
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        c.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        return c;
    }
};

// One upload pass over every chunk of the store, with what the store wrote to disk
// meanwhile against the audio it sent.
int pass(const QString &dir, const QString &base)
{
    auto store = std::make_shared<LocalStore>(dir);
    qint64 audio = 0;
    qint64 chunks = 0;
    for (const LocalRecording &record : store->all()) {
        for (const LocalChunk &chunk : record.chunks) {
            audio += chunk.bytes;
            ++chunks;
        }
    }
    auto api = std::make_shared<const NotesAPI>([base] { return base; }, [] { return u"bench"_qs; });
    UploadEngine engine(api, store, [] { return true; }, [](const QString &) { return UploadExtras{}; });
    const Costs before = Costs::now();
    const auto start = std::chrono::steady_clock::now();
    const SyncOutcome outcome = engine.syncAll(std::nullopt);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Costs after = Costs::now();
    if (outcome != SyncOutcome::done())
        return fail(qPrintable(outcome.message));
    for (const LocalRecording &record : store->all()) {
        for (const LocalChunk &chunk : record.chunks) {
            if (!chunk.stored)
                return fail("a chunk is not marked stored after the pass");
        }
    }
    const long long written = after.diskBytes - before.diskBytes;
    std::printf("%lld chunks, %lld bytes of audio sent; store wrote %lld bytes to disk (%.3f x the audio); "
                "%.1f s, %.1f s CPU\n",
                static_cast<long long>(chunks), static_cast<long long>(audio), written,
                double(written) / double(std::max<qint64>(audio, 1)), seconds, after.cpuSeconds - before.cpuSeconds);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == u"prepare"_qs && args.size() == 5)
        return prepare(args[2], args[3].toInt(), args[4].toLongLong());
    if (mode == u"reset"_qs && args.size() == 3)
        return reset(args[2]);
    if (mode == u"sink"_qs && (args.size() == 3 || args.size() == 4))
        return sink(argv[2], args.value(3).toLongLong());
    if (mode == u"upload"_qs && args.size() == 4)
        return upload(args[2], args[3]);
    if (mode == u"pass"_qs && args.size() == 4)
        return pass(args[2], args[3]);
    if (mode == u"start"_qs && args.size() == 3)
        return LocalStore(args[2]).all().isEmpty() ? 1 : 0;
    return fail("usage: prepare <dir> <chunks> <bytes> | reset <dir> | sink <port file> [rate] | upload <dir> <base> | "
                "pass <dir> <base> | start <dir>");
}
