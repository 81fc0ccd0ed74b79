#pragma once

#include "store/LocalRecording.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

// The local recordings: one folder per recording under `root`, named by its
// client id, holding meta.json and the chunk files "%05d.aac". Beside them lie
// the folders "topics" and "names" of the topic and names caches, which the
// store's own operations never touch.
//
// Every record lives in an in-memory cache filled once at construction; every
// change is written through to its meta.json at once (atomically) and reads
// never touch the disk. The cache is the authority: a write that fails is
// passed over silently and the next successful write of that record puts the
// whole record on disk. No operation reports a file-system failure.
//
// Ids that come from files or the server are never used as paths unchecked:
// only a valid client id (isValidClientId) names a folder. Anything else is
// ignored at load and makes every operation a no-op.
//
// Thread rule: safe from any thread. One lock, not re-entrant, guards the cache,
// every write of meta.json and every deletion; `root`, `dir` and `chunkFile`
// only compute paths and take no lock.
class LocalStore
{
public:
    using Change = std::function<void(LocalRecording &)>;

    // Creates the root with its parents and loads every valid recording folder.
    explicit LocalStore(const QString &root);
    LocalStore(const LocalStore &) = delete;
    LocalStore &operator=(const LocalStore &) = delete;

    // The per-user data folder + "Wrenfold/recordings"; touches nothing.
    static QString defaultRoot();
    // RADEZ_ARA_STORE when set and not empty, else defaultRoot().
    static QString configuredRoot();

    // A lowercase UUID ("8-4-4-4-12" hex digits) as made for recordings and
    // imports, or "note-" + a server id of 1 to 128 characters from
    // [A-Za-z0-9._-] (the stub kept for a comparison text).
    static bool isValidClientId(const QString &id);

    QString root() const { return m_root; }
    // root/<id>; empty for an id that is not a valid client id.
    QString dir(const QString &clientId) const;
    // root/<id>/<seq as "%05d.aac">; empty for an id that is not a valid client id.
    QString chunkFile(const QString &clientId, qint64 seq) const;

    // Every cached record, sorted stably by the `startedAt` text (code-point order).
    QList<LocalRecording> all() const;
    std::optional<LocalRecording> get(const QString &clientId) const;
    // The first cached record whose serverId equals `serverId`.
    std::optional<LocalRecording> byServerId(const QString &serverId) const;

    // Makes the folder, caches the record (replacing one with its id) and
    // writes meta.json; chunk files already in the folder are left alone.
    // A record whose client id is not valid is neither cached nor written.
    LocalRecording create(const LocalRecording &record);

    // Applies `change` to a copy of the cached record, caches and writes it and
    // returns it; none (and nothing changed, nothing created) for an unknown id.
    // `change` runs under the store's lock and must not call the store.
    std::optional<LocalRecording> update(const QString &clientId, const Change &change);

    // Unless `keepAudio`, deletes the chunk files listed in `chunks` (other files,
    // meta.json and the folder stay); sets `uploaded`, clears `lastError`, writes.
    void markUploaded(const QString &clientId, bool keepAudio);

    // Drops the record and deletes its folder with everything in it, also when
    // no record was cached for a valid id. An invalid id removes nothing.
    void remove(const QString &clientId);

    // Repairs every record left without an end time by a crash (not uploaded,
    // not `skip`): unlisted chunk files from 00000 up to the first missing one
    // are cut back to whole ADTS frames and listed, and the end time becomes the
    // start plus the summed chunk durations. Reads and truncates chunk files
    // outside the lock. Runs at launch, on the caller's thread.
    void recoverInterrupted(const std::optional<QString> &skip = std::nullopt);

private:
    void load();
    void save(const LocalRecording &record) const; // lock held by the caller

    const QString m_root;
    mutable QMutex m_lock;
    QHash<QString, LocalRecording> m_cache;
};
