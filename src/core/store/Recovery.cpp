#include "store/Adts.h"
#include "store/ChunkFiles.h"
#include "store/LocalStore.h"
#include "text/IsoTime.h"

#include <QDateTime>
#include <QDir>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>

namespace {

// Numbers beyond any real recording (99,999 ten-minute chunks are almost two years):
// a file named so is not looked at, so that a stray name cannot make the list huge.
constexpr qint64 maxSeq = 99'999;

// The numbers of the chunk files in `folder`.
QSet<qint64> chunkFilesIn(const QString &folder)
{
    QSet<qint64> present;
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const qint64 seq = ChunkFiles::seqOf(name);
        if (seq >= 0 && seq <= maxSeq)
            present.insert(seq);
    }
    return present;
}

// The chunks a record's folder holds that its list lacks. Every number from 0 to the
// last chunk with audio (listed, or found here) ends up listed: a file with whole
// frames as those frames, anything else (no whole frame, empty, missing, unreadable)
// as a chunk without audio, so that the numbers stay those of the files and the
// server is given every number below its chunk count. Files without audio after the
// last chunk with audio are not listed: nothing needs their numbers.
QList<LocalChunk> unlistedChunks(const LocalStore &store, const LocalRecording &record, QByteArray &scratch)
{
    const QSet<qint64> present = chunkFilesIn(store.dir(record.clientId));
    QSet<qint64> listed;
    qint64 last = present.isEmpty() ? -1 : *std::max_element(present.cbegin(), present.cend());
    for (const LocalChunk &chunk : record.chunks) {
        listed.insert(chunk.seq);
        last = std::max(last, std::min(chunk.seq, maxSeq));
    }
    QList<LocalChunk> found;
    QList<qint64> withoutAudio; // since the last chunk with audio
    const auto holdUp = [&] {
        for (const qint64 seq : std::as_const(withoutAudio))
            found.append({seq, 0, 0, false});
        withoutAudio.clear();
    };
    for (qint64 seq = 0; seq <= last; ++seq) {
        if (listed.contains(seq)) {
            holdUp(); // listed files are left exactly as they are
            continue;
        }
        const ChunkRepair repair = present.contains(seq)
            ? repairChunkFile(store.chunkFile(record.clientId, seq), scratch)
            : ChunkRepair{};
        if (repair.outcome != ChunkRepair::Outcome::repaired) {
            withoutAudio.append(seq);
            continue;
        }
        holdUp();
        found.append({seq, repair.bytes, repair.frames * ChunkFiles::frameMs, false});
    }
    return found;
}

} // namespace

void LocalStore::recoverInterrupted(const std::optional<QString> &skip)
{
    if (!owned())
        return; // the files belong to the process that holds the root
    const QList<LocalRecording> snapshot = all();
    QByteArray scratch; // one buffer for every chunk file read
    for (const LocalRecording &record : snapshot) {
        if (record.uploaded || (skip && *skip == record.clientId))
            continue;
        const bool open = !record.endedAt;
        // Chunk files are read and cut without the lock: nothing else writes them at launch.
        const QList<LocalChunk> found = unlistedChunks(*this, record, scratch);
        if (found.isEmpty() && !open)
            continue;

        {
            QMutexLocker locker(&m_lock);
            const auto it = m_cache.find(record.clientId);
            // Gone, uploaded, or ended by someone else since the snapshot: theirs is newer.
            if (it == m_cache.end() || it->record.uploaded || (open && it->record.endedAt))
                continue;
            // Merge into the current list so that a chunk listed meanwhile is kept.
            QList<LocalChunk> chunks = it->record.chunks;
            for (const LocalChunk &chunk : found) {
                const bool known = std::any_of(chunks.cbegin(), chunks.cend(),
                                               [&](const LocalChunk &c) { return c.seq == chunk.seq; });
                if (!known)
                    chunks.append(chunk);
            }
            std::stable_sort(chunks.begin(), chunks.end(),
                             [](const LocalChunk &a, const LocalChunk &b) { return a.seq < b.seq; });
            it->record.chunks = chunks;
            if (open) {
                qint64 totalMs = 0;
                for (const LocalChunk &chunk : std::as_const(chunks))
                    totalMs += chunk.durationMs;
                const QDateTime start = parseISO(it->record.startedAt).value_or(QDateTime::currentDateTimeUtc());
                it->record.endedAt = isoNow(start.addMSecs(totalMs));
            }
            touch(*it);
        }
        persist(record.clientId);
    }
}
