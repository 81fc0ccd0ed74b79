#include "store/LocalStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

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

} // namespace

LocalStore::LocalStore(const QString &root) : m_root(QDir::cleanPath(root))
{
    load();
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
    return dir(clientId) + u'/' + QString::asprintf("%05lld.aac", static_cast<long long>(seq));
}

void LocalStore::load()
{
    QDir().mkpath(m_root);
    // Symbolic links are passed over so that a removal can never reach outside the root.
    const QFileInfoList entries =
        QDir(m_root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                                   QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!isValidClientId(entry.fileName()))
            continue;
        std::optional<LocalRecording> record = readMeta(entry.absoluteFilePath() + u"/meta.json"_qs);
        if (!record || !isValidClientId(record->clientId))
            continue;
        m_cache.insert(record->clientId, std::move(*record));
    }
}

void LocalStore::save(const LocalRecording &record) const
{
    const std::optional<QByteArray> bytes = record.encode();
    const QString folder = dir(record.clientId);
    if (!bytes || folder.isEmpty())
        return;
    QSaveFile file(folder + u"/meta.json"_qs);
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (file.write(*bytes) != bytes->size()) {
        file.cancelWriting();
        return;
    }
    file.commit();
}

QList<LocalRecording> LocalStore::all() const
{
    QMutexLocker locker(&m_lock);
    QList<LocalRecording> list = m_cache.values();
    locker.unlock();
    std::stable_sort(list.begin(), list.end(), [](const LocalRecording &a, const LocalRecording &b) {
        return a.startedAt < b.startedAt;
    });
    return list;
}

std::optional<LocalRecording> LocalStore::get(const QString &clientId) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_cache.constFind(clientId);
    if (it == m_cache.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<LocalRecording> LocalStore::byServerId(const QString &serverId) const
{
    QMutexLocker locker(&m_lock);
    for (const LocalRecording &record : m_cache) {
        if (record.serverId == serverId)
            return record;
    }
    return std::nullopt;
}

LocalRecording LocalStore::create(const LocalRecording &record)
{
    if (!isValidClientId(record.clientId))
        return record;
    QMutexLocker locker(&m_lock);
    QDir().mkpath(dir(record.clientId));
    m_cache.insert(record.clientId, record);
    save(record);
    return record;
}

std::optional<LocalRecording> LocalStore::update(const QString &clientId, const Change &change)
{
    QMutexLocker locker(&m_lock);
    const auto it = m_cache.find(clientId);
    if (it == m_cache.end())
        return std::nullopt;
    LocalRecording copy = *it;
    change(copy);
    // The change may not rename the record: its identity is the cache key and its folder.
    copy.clientId = clientId;
    *it = copy;
    save(copy);
    return copy;
}

void LocalStore::markUploaded(const QString &clientId, bool keepAudio)
{
    QMutexLocker locker(&m_lock);
    const auto it = m_cache.find(clientId);
    if (it == m_cache.end())
        return;
    if (!keepAudio) {
        for (const LocalChunk &chunk : std::as_const(it->chunks))
            QFile::remove(chunkFile(clientId, chunk.seq));
    }
    it->uploaded = true;
    it->lastError.reset();
    save(*it);
}

void LocalStore::remove(const QString &clientId)
{
    if (!isValidClientId(clientId))
        return;
    QMutexLocker locker(&m_lock);
    m_cache.remove(clientId);
    const QString path = dir(clientId);
    const QFileInfo info(path);
    if (info.isSymLink())
        QFile::remove(path); // the link only, never what it points to
    else if (info.isDir())
        QDir(path).removeRecursively();
    else if (info.exists())
        QFile::remove(path);
}
