#include "store/LocalStore.h"

#include "store/Adts.h"
#include "store/ChunkFiles.h"
#include "text/IsoTime.h"
#include "text/Lang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

namespace {

// meta.json is a few kilobytes (a pasted transcript makes it a few hundred);
// anything far larger is not ours and is not read into memory.
constexpr qint64 maxMetaBytes = 64 * 1024 * 1024;

std::optional<LocalRecording> readMeta(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxMetaBytes)
        return std::nullopt;
    return LocalRecording::decode(file.readAll());
}

const QString metaName = QStringLiteral("meta.json");
const QString journalName = QStringLiteral("stored.log");

// The chunks the journal beside meta.json marks stored. Only whole lines count:
// a line cut off by a crash is no mark.
void applyJournal(const QString &path, LocalRecording &record)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QSet<qint64> stored;
    qsizetype from = 0;
    for (qsizetype end = bytes.indexOf('\n'); end >= 0; from = end + 1, end = bytes.indexOf('\n', from)) {
        bool ok = false;
        const qint64 seq = QByteArrayView(bytes).sliced(from, end - from).toLongLong(&ok);
        if (ok)
            stored.insert(seq);
    }
    for (LocalChunk &chunk : record.chunks) {
        if (stored.contains(chunk.seq))
            chunk.stored = true;
    }
}

// A recording whose meta.json is missing or cannot be read, rebuilt from what it
// still has: its folder's name is its client id, and its chunk files describe
// themselves (recovery lists them and sets the end, as after a crash). Nothing
// when no chunk file holds audio. The damaged file is kept beside the new one.
std::optional<LocalRecording> rebuildRecord(const QString &clientId, const QString &folder)
{
    const QDir dir(folder);
    std::optional<QFileInfo> first;
    bool audio = false;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (ChunkFiles::seqOf(entry.fileName()) < 0)
            continue;
        if (!first)
            first = entry;
        if (!audio && entry.size() > 0 && holdsAudio(entry.absoluteFilePath()))
            audio = true;
    }
    if (!audio)
        return std::nullopt;

    const QString meta = dir.filePath(metaName);
    if (QFileInfo::exists(meta)) {
        QString kept = meta + u".damaged"_qs;
        for (int n = 2; QFileInfo::exists(kept); ++n)
            kept = meta + u".damaged-"_qs + QString::number(n);
        if (!QFile::rename(meta, kept))
            return std::nullopt; // the damaged file is never overwritten
    }
    // The first chunk file was made when the recording began.
    QDateTime start = first->birthTime();
    if (!start.isValid())
        start = first->lastModified();
    LocalRecording record(clientId, u"lecture"_qs, std::nullopt, u"other"_qs, isoNow(start.toUTC()));
    record.lastError = T(u"이 녹음의 기록 파일이 손상되어 소리 파일로 다시 만들었습니다. 제목과 표시는 되살리지 못했습니다."_qs,
                         u"This recording's record file was damaged, so it was rebuilt from its audio files. Its "
                         u"title and marks couldn't be restored."_qs);
    return record;
}

} // namespace

LocalStore::LocalStore(const QString &root, Options options)
    : m_root(QDir::cleanPath(root)), m_options(std::move(options))
{
    if (!m_options.loadLater)
        ensureLoaded();
}

void LocalStore::ensureLoaded() const
{
    if (m_loaded.load(std::memory_order_acquire))
        return;
    // Filling the cache is not a change a reader can see: it happens before any
    // caller gets a record (stores are never made const objects).
    const_cast<LocalStore *>(this)->loadOnce();
}

void LocalStore::loadOnce()
{
    QMutexLocker gate(&m_loadLock);
    if (m_loader == QThread::currentThreadId())
        return; // the load's own calls (retryAudioDeletion, afterLoad's repairs) pass
    while (m_loader)
        m_loadDone.wait(&m_loadLock);
    if (m_loaded.load(std::memory_order_relaxed))
        return;
    m_loader = QThread::currentThreadId();
    gate.unlock();
    m_claim = StoreLock::acquire(m_root);
    load();
    retryAudioDeletion();
    if (m_options.afterLoad)
        m_options.afterLoad(*this);
    gate.relock();
    m_loader = nullptr;
    m_loaded.store(true, std::memory_order_release);
    m_loadDone.wakeAll();
}

QString LocalStore::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + u"/Wrenfold/recordings"_qs;
}

QString LocalStore::configuredRoot()
{
    const QString env = qEnvironmentVariable("RADEZ_ARA_STORE");
    return env.isEmpty() ? defaultRoot() : env;
}

bool LocalStore::isValidClientId(const QString &id)
{
    static const QRegularExpression pattern(
        u"\\A(?:[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"
        u"|note-[A-Za-z0-9._-]{1,128})\\z"_qs);
    return pattern.match(id).hasMatch();
}

QString LocalStore::dir(const QString &clientId) const
{
    if (!isValidClientId(clientId))
        return {};
    return m_root + u'/' + clientId;
}

QString LocalStore::chunkFile(const QString &clientId, qint64 seq) const
{
    if (!isValidClientId(clientId))
        return {};
    return dir(clientId) + u'/' + ChunkFiles::fileName(seq);
}

void LocalStore::load()
{
    QDir().mkpath(m_root);
    // Symbolic links are passed over so that a removal can never reach outside the root.
    const QFileInfoList entries =
        QDir(m_root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                                   QDir::Name);
    QStringList rebuilt;
    for (const QFileInfo &entry : entries) {
        if (!isValidClientId(entry.fileName()))
            continue;
        const QString folder = entry.absoluteFilePath();
        std::optional<LocalRecording> record = readMeta(folder + u'/' + metaName);
        Entry loaded;
        if (!record) {
            // Only the owner rewrites a folder; another process's store passes it over.
            if (m_claim)
                record = rebuildRecord(entry.fileName(), folder);
            if (!record)
                continue;
            loaded.version = ++m_lastVersion; // to be written below
            rebuilt.append(record->clientId);
        }
        if (!isValidClientId(record->clientId))
            continue;
        const QString journal = folder + u'/' + journalName;
        if (QFileInfo::exists(journal)) {
            applyJournal(journal, *record);
            loaded.journal = true;
        }
        const QString id = record->clientId;
        loaded.record = std::move(*record);
        m_cache.insert(id, std::move(loaded));
    }
    for (const QString &clientId : std::as_const(rebuilt))
        persist(clientId);
}

bool LocalStore::owned() const
{
    ensureLoaded();
    return m_claim != nullptr;
}

QString LocalStore::journalFile(const QString &clientId) const
{
    const QString folder = dir(clientId);
    return folder.isEmpty() ? QString() : folder + u'/' + journalName;
}

void LocalStore::touch(Entry &entry)
{
    entry.version = ++m_lastVersion;
}

std::shared_ptr<LocalStore::Writer> LocalStore::writerFor(const QString &clientId)
{
    QMutexLocker locker(&m_lock);
    std::shared_ptr<Writer> &slot = m_writers[clientId];
    if (!slot)
        slot = std::make_shared<Writer>();
    return slot;
}

bool LocalStore::persist(const QString &clientId)
{
    if (!m_claim)
        return false;
    const std::shared_ptr<Writer> writer = writerFor(clientId);
    QMutexLocker writing(&writer->mutex);
    LocalRecording record;
    quint64 version = 0;
    bool journal = false;
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_cache.constFind(clientId);
        if (it == m_cache.constEnd())
            return false;
        if (it->version <= writer->written)
            return true; // a writer before us already put this state (or a newer one) on disk
        record = it->record;
        version = it->version;
        journal = it->journal;
    }
    const std::optional<QByteArray> bytes = record.encode();
    const QString folder = dir(clientId);
    if (!bytes || folder.isEmpty())
        return false;
    if (!DurableFile::replace(folder + u'/' + metaName, *bytes, m_options.syncFile))
        return false;
    writer->written = version;
    // meta.json now holds every mark of the journal (marks are appended under this
    // writer's lock, so none came in since the copy above): the journal can go.
    if (journal && (QFile::remove(journalFile(clientId)) || !QFileInfo::exists(journalFile(clientId)))) {
        QMutexLocker locker(&m_lock);
        if (const auto it = m_cache.find(clientId); it != m_cache.end())
            it->journal = false;
    }
    return true;
}

bool LocalStore::markStored(const QString &clientId, qint64 seq)
{
    ensureLoaded();
    if (!m_claim || !isValidClientId(clientId))
        return false;
    const std::shared_ptr<Writer> writer = writerFor(clientId);
    QMutexLocker writing(&writer->mutex);
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_cache.find(clientId);
        if (it == m_cache.end())
            return false;
        const auto chunk = std::find_if(it->record.chunks.begin(), it->record.chunks.end(),
                                        [seq](const LocalChunk &c) { return c.seq == seq; });
        if (chunk == it->record.chunks.end())
            return false;
        if (chunk->stored)
            return true;
        chunk->stored = true; // no new version: meta.json needs no rewrite for it
        it->journal = true;
    }
    // Not forced to disk: a mark lost to a power cut only sends the chunk again.
    QFile journal(journalFile(clientId));
    if (journal.open(QIODevice::WriteOnly | QIODevice::Append))
        journal.write(QByteArray::number(seq) + '\n');
    return true;
}

void LocalStore::fold(const QString &clientId)
{
    ensureLoaded();
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_cache.find(clientId);
        if (it == m_cache.end() || !it->journal)
            return;
        touch(*it);
    }
    persist(clientId);
}

bool LocalStore::removeFile(const QString &path) const
{
    return m_options.removeFile ? m_options.removeFile(path) : QFile::remove(path);
}

QList<LocalRecording> LocalStore::all() const
{
    ensureLoaded();
    QList<LocalRecording> list;
    {
        QMutexLocker locker(&m_lock);
        list.reserve(m_cache.size());
        for (const Entry &entry : m_cache)
            list.append(entry.record);
    }
    std::stable_sort(list.begin(), list.end(), [](const LocalRecording &a, const LocalRecording &b) {
        return a.startedAt < b.startedAt;
    });
    return list;
}

std::optional<LocalRecording> LocalStore::get(const QString &clientId) const
{
    ensureLoaded();
    QMutexLocker locker(&m_lock);
    const auto it = m_cache.constFind(clientId);
    if (it == m_cache.constEnd())
        return std::nullopt;
    return it->record;
}

std::optional<LocalRecording> LocalStore::byServerId(const QString &serverId) const
{
    ensureLoaded();
    QMutexLocker locker(&m_lock);
    for (const Entry &entry : m_cache) {
        if (entry.record.serverId == serverId)
            return entry.record;
    }
    return std::nullopt;
}

LocalRecording LocalStore::create(const LocalRecording &record)
{
    ensureLoaded();
    if (!m_claim || !isValidClientId(record.clientId))
        return record;
    QDir().mkpath(dir(record.clientId));
    {
        QMutexLocker locker(&m_lock);
        Entry &entry = m_cache[record.clientId];
        entry.record = record;
        touch(entry);
    }
    persist(record.clientId);
    return record;
}

std::optional<LocalRecording> LocalStore::update(const QString &clientId, const Change &change)
{
    ensureLoaded();
    if (!m_claim)
        return std::nullopt;
    LocalRecording copy;
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_cache.find(clientId);
        if (it == m_cache.end())
            return std::nullopt;
        copy = it->record;
        change(copy);
        // The change may not rename the record: its identity is the cache key and its folder.
        copy.clientId = clientId;
        it->record = copy;
        touch(*it);
    }
    persist(clientId);
    return copy;
}

void LocalStore::markUploaded(const QString &clientId, bool keepAudio)
{
    ensureLoaded();
    if (!m_claim)
        return;
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_cache.find(clientId);
        if (it == m_cache.end())
            return;
        it->record.uploaded = true;
        it->record.lastError.reset();
        if (!keepAudio)
            it->record.audioToDelete = true;
        touch(*it);
    }
    // The flag, the rename included, is on disk before any audio goes: a crash in
    // between must not leave a recording waiting for upload without its chunk files.
    if (!persist(clientId) || !DurableFile::syncFolder(dir(clientId)))
        return; // owed: retryAudioDeletion writes it again first
    deleteOwedAudio(clientId);
}

void LocalStore::retryAudioDeletion()
{
    ensureLoaded();
    if (!m_claim)
        return;
    QStringList owed;
    {
        QMutexLocker locker(&m_lock);
        for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it) {
            if (it->record.uploaded && it->record.audioToDelete)
                owed.append(it.key());
        }
    }
    for (const QString &clientId : std::as_const(owed)) {
        if (persist(clientId) && DurableFile::syncFolder(dir(clientId)))
            deleteOwedAudio(clientId);
    }
}

void LocalStore::deleteOwedAudio(const QString &clientId)
{
    QList<qint64> seqs;
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_cache.constFind(clientId);
        if (it == m_cache.constEnd() || !it->record.uploaded || !it->record.audioToDelete)
            return;
        for (const LocalChunk &chunk : it->record.chunks)
            seqs.append(chunk.seq);
    }
    bool allGone = true;
    for (const qint64 seq : std::as_const(seqs)) {
        const QString path = chunkFile(clientId, seq);
        const QFileInfo info(path);
        if ((info.exists() || info.isSymLink()) && !removeFile(path))
            allGone = false; // tried again at the next retry
    }
    if (!allGone)
        return;
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_cache.find(clientId);
        if (it == m_cache.end())
            return;
        it->record.audioToDelete = false;
        touch(*it);
    }
    persist(clientId);
}

void LocalStore::remove(const QString &clientId)
{
    ensureLoaded();
    if (!m_claim || !isValidClientId(clientId))
        return;
    std::shared_ptr<Writer> writer;
    {
        QMutexLocker locker(&m_lock);
        m_cache.remove(clientId);
        writer = m_writers.take(clientId);
    }
    // A write of this record in progress ends before the folder goes; none starts after.
    std::optional<QMutexLocker<QMutex>> writing;
    if (writer)
        writing.emplace(&writer->mutex);
    const QString path = dir(clientId);
    const QFileInfo info(path);
    if (info.isSymLink())
        QFile::remove(path); // the link only, never what it points to
    else if (info.isDir())
        QDir(path).removeRecursively();
    else if (info.exists())
        QFile::remove(path);
}
