// Crash recovery of a 3-hour recording: 18 chunk files of 9375 ADTS frames
// (10 minutes each, about 5 MB), none of them listed in meta.json, the last one
// cut off mid-frame, so that recovery scans every file and truncates one.
//
//   bench_recovery prepare DIR   writes the recording under DIR (the store root)
//   bench_recovery reset DIR     puts it back into its interrupted state
//   bench_recovery recover DIR   runs the recovery once and checks its result
//   bench_recovery start DIR     loads the store only: the process's own start-up cost
//
// bench/recovery.sh drives it with hyperfine and /usr/bin/time; see bench/README.md.

#include "store/ChunkFiles.h"
#include "store/LocalStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <algorithm>
#include <array>
#include <random>

namespace {

const QString clientId = u"0b6f2a4e-54f1-4c47-9d0c-3c1f4a9e2b7d"_qs;
constexpr int chunkCount = 18;
constexpr int framesPerChunk = 9375;
const QByteArray cutTail(100, 0x21); // part of a frame the crash cut off

QByteArray frame(int length)
{
    QByteArray bytes(length, 0x21);
    const std::array<unsigned char, 7> header = ChunkFiles::adtsHeader(length);
    std::copy(header.begin(), header.end(), bytes.begin());
    return bytes;
}

LocalRecording interrupted()
{
    return LocalRecording(clientId, u"meeting"_qs, std::nullopt, u"both"_qs, u"2024-03-05T07:08:09.123Z"_qs);
}

QString chunkPath(const QString &root, int seq)
{
    return root + u'/' + clientId + u'/' + ChunkFiles::fileName(seq);
}

bool writeMeta(const QString &root)
{
    QFile file(root + u'/' + clientId + u"/meta.json"_qs);
    return file.open(QIODevice::WriteOnly) && file.write(*interrupted().encode()) > 0;
}

int prepare(const QString &root)
{
    if (!QDir().mkpath(root + u'/' + clientId))
        return 1;
    // AAC at about 64 kbit/s: 512 bytes a frame on average, varying as real packets do.
    std::mt19937 random(42);
    std::uniform_int_distribution<int> length(420, 660);
    for (int seq = 0; seq < chunkCount; ++seq) {
        QFile file(chunkPath(root, seq));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        for (int i = 0; i < framesPerChunk; ++i)
            file.write(frame(length(random)));
        if (seq == chunkCount - 1)
            file.write(cutTail);
    }
    return writeMeta(root) ? 0 : 1;
}

int reset(const QString &root)
{
    QFile last(chunkPath(root, chunkCount - 1));
    if (!last.open(QIODevice::ReadWrite))
        return 1;
    last.seek(last.size() - cutTail.size());
    if (last.read(cutTail.size()) != cutTail) {
        last.seek(last.size());
        last.write(cutTail);
    }
    return writeMeta(root) ? 0 : 1;
}

int recover(const QString &root)
{
    LocalStore store(root);
    store.recoverInterrupted();
    const std::optional<LocalRecording> r = store.get(clientId);
    qint64 total = 0;
    for (const LocalChunk &chunk : r->chunks)
        total += chunk.durationMs;
    const bool ok = r->chunks.size() == chunkCount && total == qint64(chunkCount) * 600'000
        && r->endedAt == u"2024-03-05T10:08:09.123Z"_qs
        && QFile(chunkPath(root, chunkCount - 1)).size() == r->chunks.last().bytes;
    if (!ok) {
        std::fprintf(stderr, "recovery gave a wrong result\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_recovery prepare|reset|recover|start DIR\n");
        return 2;
    }
    const QString mode = args.at(1);
    const QString root = QDir(args.at(2)).absolutePath();
    if (mode == u"prepare")
        return prepare(root);
    if (mode == u"reset")
        return reset(root);
    if (mode == u"recover")
        return recover(root);
    if (mode == u"start")
        return LocalStore(root).get(clientId) ? 0 : 1;
    return 2;
}
