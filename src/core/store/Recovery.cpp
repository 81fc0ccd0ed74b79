#include "store/Adts.h"
#include "store/LocalStore.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// ISO-8601 internet date-time, until the shared text helpers are folded in:
// read with or without fractional seconds ("Z" or a numeric offset), written
// in UTC with three fractional digits.
std::optional<QDateTime> readIsoTime(const QString &text)
{
    static const QRegularExpression form(
        u"\\A\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(?:\\.\\d+)?(?:Z|[+-]\\d{2}:\\d{2})\\z"_qs);
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

QString writeIsoTime(const QDateTime &time)
{
    return time.toUTC().toString(u"yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"_qs);
}

// Milliseconds of audio in one AAC-LC frame: 1024 samples at 16 kHz.
constexpr qint64 frameMs = 1024 * 1000 / 16000;

} // namespace

void LocalStore::recoverInterrupted(const std::optional<QString> &skip)
{
    const QList<LocalRecording> snapshot = all();
    QByteArray scratch; // one buffer for every chunk file read
    for (const LocalRecording &record : snapshot) {
        if (record.endedAt || record.uploaded || (skip && *skip == record.clientId))
            continue;

        // Chunk files are read and cut without the lock: nothing else writes them at launch.
        QSet<qint64> listed;
        for (const LocalChunk &chunk : record.chunks)
            listed.insert(chunk.seq);
        QList<LocalChunk> found;
        for (qint64 seq = 0;; ++seq) {
            const QString path = chunkFile(record.clientId, seq);
            if (listed.contains(seq)) {
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    break;
                continue; // listed files are left exactly as they are
            }
            const ChunkRepair repair = repairChunkFile(path, scratch);
            if (repair.outcome == ChunkRepair::Outcome::unreadable)
                break;
            if (repair.outcome == ChunkRepair::Outcome::repaired)
                found.append({seq, repair.bytes, repair.frames * frameMs, false});
        }

        QMutexLocker locker(&m_lock);
        const auto it = m_cache.find(record.clientId);
        // Gone, or ended by someone else since the snapshot: theirs is newer.
        if (it == m_cache.end() || it->endedAt || it->uploaded)
            continue;
        // Merge into the current list so that a chunk listed meanwhile is kept.
        QList<LocalChunk> chunks = it->chunks;
        for (const LocalChunk &chunk : std::as_const(found)) {
            const bool known = std::any_of(chunks.cbegin(), chunks.cend(),
                                           [&](const LocalChunk &c) { return c.seq == chunk.seq; });
            if (!known)
                chunks.append(chunk);
        }
        std::stable_sort(chunks.begin(), chunks.end(),
                         [](const LocalChunk &a, const LocalChunk &b) { return a.seq < b.seq; });
        qint64 totalMs = 0;
        for (const LocalChunk &chunk : std::as_const(chunks))
            totalMs += chunk.durationMs;
        const QDateTime start = readIsoTime(it->startedAt).value_or(QDateTime::currentDateTimeUtc());
        it->chunks = chunks;
        it->endedAt = writeIsoTime(start.addMSecs(totalMs));
        save(*it);
    }
}
