#include "store/Adts.h"
#include "store/LocalStore.h"
#include "text/IsoTime.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>

namespace {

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
        const QDateTime start = parseISO(it->startedAt).value_or(QDateTime::currentDateTimeUtc());
        it->chunks = chunks;
        it->endedAt = isoNow(start.addMSecs(totalMs));
        save(*it);
    }
}
