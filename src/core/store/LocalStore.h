#pragma once

#include "store/DurableFile.h"
#include "store/LocalRecording.h"
#include "store/StoreLock.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The local recordings: one folder per recording under `root`, named by its
// client id, holding meta.json and the chunk files (ChunkFiles::fileName). Beside
// them lie the folders "topics" and "names" of the topic and names caches, which
// the store's own operations never touch.
//
// Every record lives in an in-memory cache filled once (at construction, or with
// `loadLater` by the first call that needs it); every change is written through to
// its meta.json before the call returns (atomically and durably) and reads never
// touch the disk. The cache is the authority: a write that fails is passed over
// silently and the next successful write of that record puts the whole record on
// disk. No operation reports a file-system failure.
//
// Ids that come from files or the server are never used as paths unchecked:
// only a valid client id (isValidClientId) names a folder. Anything else is
// ignored at load and makes every operation a no-op.
//
// One process owns a root (StoreLock, taken by the load): a store whose root another
// live process holds reads its records but changes nothing, on disk or in its
// cache: no write, no repair, no upload bookkeeping, no deletion (owned() says which).
//
// Upload progress is kept apart: a chunk the server confirmed is marked stored in
// the cache and by one line appended to the record's journal ("stored.log"), not
// by a rewrite of meta.json, so a pass over many chunks costs the same per chunk.
// The next write of meta.json folds the journal in; the load reads it back.
//
// Thread rule: safe from any thread. One lock, not re-entrant, guards the cache
// only: it is never held across disk work. The writes of one record's meta.json
// are serialised by a lock of that record's own, each writing the record's latest
// state, so disk ends with the newest change whatever order the writers ran in.
// `root`, `dir` and `chunkFile` only compute paths and take no lock.
class LocalStore
{
public:
    using Change = std::function<void(LocalRecording &)>;

    // The file-system steps a test may stand in for, to make them slow or fail.
    struct Options
    {
        DurableFile::Sync syncFile;                         // fdatasync when not set
        std::function<bool(const QString &path)> removeFile; // QFile::remove when not set
        // Reads nothing at construction: the first call that needs the records
        // loads them (see ensureLoaded), so that a launch can do it on a worker.
        bool loadLater = false;
        // Runs once right after the load, on the loading thread, before any other
        // thread's call gets a record: the launch's repairs. It may call the store.
        std::function<void(LocalStore &)> afterLoad;
    };

    // Loads at once unless `options.loadLater` (then the first call does).
    explicit LocalStore(const QString &root) : LocalStore(root, Options()) {}
    LocalStore(const QString &root, Options options);
    LocalStore(const LocalStore &) = delete;
    LocalStore &operator=(const LocalStore &) = delete;

    // The per-user data folder + "Wrenfold/recordings"; touches nothing.
    static QString defaultRoot();
    // RADEZ_ARA_STORE when set and not empty, else defaultRoot().
    static QString configuredRoot();

    // Creates the root with its parents, loads every valid recording folder,
    // deletes the chunk files still owed by uploaded recordings (retryAudioDeletion)
    // and runs `afterLoad`; once. Every other operation but the path ones calls it
    // first: a call on another thread while the load runs waits for it to end.
    void ensureLoaded() const;

    // Whether this process holds the root (see StoreLock); loads first.
    bool owned() const;

    // A lowercase UUID ("8-4-4-4-12" hex digits) as made for recordings and
    // imports, or "note-" + a server id of 1 to 128 characters from
    // [A-Za-z0-9._-] (the stub kept for a comparison text).
    static bool isValidClientId(const QString &id);

    QString root() const { return m_root; }
    // root/<id>; empty for an id that is not a valid client id.
    QString dir(const QString &clientId) const;
    // root/<id>/<ChunkFiles::fileName(seq)>; empty for an id that is not a valid client id.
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

    // Marks chunk `seq` of a record stored: at once in the cache, and on disk by a
    // line appended to the record's journal (written only after the server confirmed
    // the chunk, so a crash can lose a mark but never make one). False for an
    // unknown record or chunk.
    bool markStored(const QString &clientId, qint64 seq);
    // Writes meta.json when marks lie in the journal only, folding them in.
    void fold(const QString &clientId);

    // Sets `uploaded` and clears `lastError`; unless `keepAudio`, also deletes the
    // chunk files listed in `chunks` (other files, meta.json and the folder stay).
    // The flag is on disk before the first file goes; when it cannot be written, or
    // a file cannot be deleted, the deletion is owed (`audioToDelete`) and retried.
    void markUploaded(const QString &clientId, bool keepAudio);

    // Finishes every deletion of chunk files owed by markUploaded: writes the
    // record first if its flag is not on disk yet. Cheap when nothing is owed.
    void retryAudioDeletion();

    // Drops the record and deletes its folder with everything in it, also when
    // no record was cached for a valid id. An invalid id removes nothing.
    void remove(const QString &clientId);

    // Repairs, at launch, every record not uploaded (and not `skip`) whose chunk
    // files and list disagree after a crash: each unlisted chunk file holding audio
    // is cut back to whole ADTS frames and listed; each number below the last chunk
    // with audio whose file holds none (damaged, empty or missing) is listed as a
    // chunk without audio (no bytes, no duration), so the numbers the server is
    // given run from 0 without a gap. An open record also gets its end time: the
    // start plus the summed chunk durations. Listed chunks are never changed.
    // Reads and truncates chunk files outside the lock, on the caller's thread.
    void recoverInterrupted(const std::optional<QString> &skip = std::nullopt);

private:
    struct Entry
    {
        LocalRecording record;
        quint64 version = 0; // of the cached state; 0 as loaded from disk
        bool journal = false; // marks lie in the journal that meta.json does not hold yet
    };
    // Serialises the meta.json writes of one record and knows what it last wrote.
    struct Writer
    {
        QMutex mutex;
        quint64 written = 0;
    };

    void load();
    void loadOnce();
    std::shared_ptr<Writer> writerFor(const QString &clientId);
    QString journalFile(const QString &clientId) const;
    void touch(Entry &entry); // lock held: a new cached state to write
    // Writes the record's latest cached state unless that is on disk already.
    // Called without the lock; false when the write failed or the record is gone.
    bool persist(const QString &clientId);
    void deleteOwedAudio(const QString &clientId);
    bool removeFile(const QString &path) const;

    const QString m_root;
    const Options m_options;
    std::shared_ptr<StoreLock> m_claim; // set by the load; null when another process holds the root
    mutable QMutex m_lock;
    QHash<QString, Entry> m_cache;
    QHash<QString, std::shared_ptr<Writer>> m_writers;
    quint64 m_lastVersion = 0;

    // The load gate: the loading thread, while it loads, and the flag set after.
    mutable QMutex m_loadLock;
    mutable QWaitCondition m_loadDone;
    Qt::HANDLE m_loader = nullptr;
    std::atomic<bool> m_loaded = false;
};
