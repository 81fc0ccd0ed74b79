#include "store/Adts.h"

#include <QFile>
#include <QSaveFile>

#include <cstring>

namespace {

constexpr qint64 headerBytes = 7;
constexpr qint64 prefetchAhead = 2048;
// A 10-minute chunk is about 5 MB.
constexpr qint64 readLimit = 64 * 1024 * 1024;

quint8 byteAt(QByteArrayView data, qint64 offset)
{
    return static_cast<quint8>(data[offset]);
}

// The frame length declared by a frame header at `offset` (sync word present,
// length at least the header itself), or 0 when no frame starts there.
qint64 frameLengthAt(QByteArrayView data, qint64 offset)
{
    if (offset + headerBytes > data.size())
        return 0;
    if (byteAt(data, offset) != 0xFF || byteAt(data, offset + 1) < 0xF0)
        return 0;
    const qint64 length = (qint64(byteAt(data, offset + 3) & 0x03) << 11)
        | (qint64(byteAt(data, offset + 4)) << 3) | (byteAt(data, offset + 5) >> 5);
    return length >= headerBytes ? length : 0;
}

// Same fixed header: MPEG version, layer, CRC flag, profile, sample rate,
// channel configuration. Constant over a whole chunk file.
bool sameFixedHeader(QByteArrayView data, qint64 a, qint64 b)
{
    return byteAt(data, a + 1) == byteAt(data, b + 1) && byteAt(data, a + 2) == byteAt(data, b + 2)
        && (byteAt(data, a + 3) & 0xF0) == (byteAt(data, b + 3) & 0xF0);
}

AdtsRun scanFrom(QByteArrayView data, qint64 start)
{
    AdtsRun run{start, 0, 0};
    qint64 offset = start;
    for (;;) {
        // Each step's address hangs on the header just read, so the hardware cannot
        // run ahead; asking for the bytes a few frames further on keeps the scan
        // from waiting on memory at every frame.
        if (offset + prefetchAhead < data.size())
            __builtin_prefetch(data.data() + offset + prefetchAhead);
        const qint64 length = frameLengthAt(data, offset);
        if (length == 0 || offset + length > data.size())
            break;
        ++run.frames;
        offset += length;
    }
    run.bytes = offset - start;
    return run;
}

// A frame start after damage that is very unlikely to be chance: see adtsRuns.
bool confirmedStart(QByteArrayView data, qint64 offset, qint64 reference)
{
    const qint64 length = frameLengthAt(data, offset);
    if (length == 0 || offset + length > data.size())
        return false;
    if (reference >= 0 && !sameFixedHeader(data, offset, reference))
        return false;
    const qint64 next = offset + length;
    if (next == data.size())
        return reference >= 0;
    return frameLengthAt(data, next) != 0 && sameFixedHeader(data, offset, next);
}

qint64 nextConfirmedStart(QByteArrayView data, qint64 from, qint64 reference)
{
    const char *begin = data.data();
    qint64 offset = from;
    while (offset < data.size()) {
        const void *hit = std::memchr(begin + offset, 0xFF, size_t(data.size() - offset));
        if (!hit)
            return -1;
        offset = static_cast<const char *>(hit) - begin;
        if (confirmedStart(data, offset, reference))
            return offset;
        ++offset;
    }
    return -1;
}

} // namespace

AdtsScan adtsScan(QByteArrayView data)
{
    const AdtsRun run = scanFrom(data, 0);
    return {run.frames, run.bytes};
}

qint64 adtsFrameCount(QByteArrayView data)
{
    return adtsScan(data).frames;
}

qint64 adtsWholeBytes(QByteArrayView data)
{
    return adtsScan(data).bytes;
}

QList<AdtsRun> adtsRuns(QByteArrayView data)
{
    QList<AdtsRun> runs;
    qint64 reference = -1;
    const AdtsRun first = scanFrom(data, 0);
    if (first.frames > 0) {
        runs.append(first);
        reference = 0;
    }
    qint64 offset = first.bytes;
    while (offset < data.size()) {
        // The frame at `offset` is not whole, so the search starts past it.
        const qint64 start = nextConfirmedStart(data, offset + 1, reference);
        if (start < 0)
            break;
        const AdtsRun run = scanFrom(data, start);
        runs.append(run);
        if (reference < 0)
            reference = start;
        offset = start + run.bytes;
    }
    return runs;
}

bool holdsAudio(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    if (size > readLimit) {
        const uchar *mapped = file.map(0, size);
        return mapped && !adtsRuns(QByteArrayView(reinterpret_cast<const char *>(mapped), size)).isEmpty();
    }
    return !adtsRuns(file.readAll()).isEmpty();
}

ChunkRepair repairChunkFile(const QString &path, QByteArray &scratch)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Read, not mapped: the scan then runs on data the copy just brought into the
    // cache (measured faster than a mapping, see bench/README.md), and a file cut
    // short by someone else cannot fault the process. Only a file far larger than
    // any chunk is mapped, so that it costs no memory of its own.
    const qint64 size = file.size();
    QByteArrayView data;
    if (size > readLimit) {
        const uchar *mapped = file.map(0, size);
        if (!mapped)
            return {};
        data = QByteArrayView(reinterpret_cast<const char *>(mapped), size);
    } else {
        if (scratch.size() < size)
            scratch.resize(size);
        if (size > 0 && file.read(scratch.data(), size) != size)
            return {};
        data = QByteArrayView(scratch.constData(), size);
    }

    const QList<AdtsRun> runs = adtsRuns(data);
    if (runs.isEmpty())
        return {ChunkRepair::Outcome::noFrames, 0, 0};

    if (runs.size() == 1 && runs.first().offset == 0) {
        const AdtsRun &whole = runs.first();
        if (whole.bytes < size) {
            QFile cut(path);
            cut.resize(whole.bytes); // a failure leaves the file longer than listed
        }
        return {ChunkRepair::Outcome::repaired, whole.frames, whole.bytes};
    }

    // Whole frames lie past damage: keep all of them, in order, without the damage.
    qint64 frames = 0;
    qint64 bytes = 0;
    QSaveFile out(path);
    bool written = out.open(QIODevice::WriteOnly);
    for (const AdtsRun &run : runs) {
        frames += run.frames;
        bytes += run.bytes;
        if (written)
            written = out.write(data.data() + run.offset, run.bytes) == run.bytes;
    }
    if (written && out.commit())
        return {ChunkRepair::Outcome::repaired, frames, bytes};
    out.cancelWriting();
    // The file stays as it was; only its leading frames are known to be whole.
    if (runs.first().offset == 0)
        return {ChunkRepair::Outcome::repaired, runs.first().frames, runs.first().bytes};
    return {ChunkRepair::Outcome::noFrames, 0, 0};
}

ChunkRepair repairChunkFile(const QString &path)
{
    QByteArray scratch;
    return repairChunkFile(path, scratch);
}
