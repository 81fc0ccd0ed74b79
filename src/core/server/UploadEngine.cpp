#include "server/UploadEngine.h"

#include "store/Adts.h"
#include "store/ChunkFiles.h"
#include "text/Lang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString stoppedText()
{
    return T(u"멈췄습니다."_s, u"Stopped."_s);
}

// Why a listed chunk cannot be sent, if it cannot: its file is gone or empty, or is
// there but cannot be read. Only the size is looked at; the file is streamed later.
std::optional<APIError> chunkFileProblem(const QString &path, qint64 seq, qint64 &bytes)
{
    const QFileInfo info(path);
    bytes = info.exists() ? info.size() : 0;
    if (!info.exists() || (info.isFile() && bytes <= 0))
        return APIErrors::chunkFileMissing(seq);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return APIErrors::chunkFileUnreadable(seq);
    return std::nullopt;
}

QJsonArray marksBody(const QList<LocalMark> &marks)
{
    QJsonArray array;
    for (const LocalMark &mark : marks) {
        QJsonObject object{{u"kind"_s, mark.kind}, {u"at_ms"_s, mark.atMs}};
        if (mark.text)
            object.insert(u"text"_s, *mark.text); // an empty text is still the user's
        array.append(object);
    }
    return array;
}

} // namespace

UploadEngine::UploadEngine(std::shared_ptr<const NotesAPI> api, std::shared_ptr<LocalStore> store,
                           KeepAudio keepAudio, Extras extras, Options options)
    : m_api(std::move(api)), m_store(std::move(store)), m_keepAudio(std::move(keepAudio)),
      m_extras(std::move(extras)), m_options(options)
{
}

UploadEngine::~UploadEngine()
{
    cancel();
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_slots.empty() && !m_running; });
}

SyncOutcome UploadEngine::syncAll(const std::optional<QString> &activeClientId)
{
    std::unique_lock lock(m_mutex);
    // The run this call belongs to: the next one to begin. With none running it
    // begins now; otherwise it begins when the current one ends, for every caller
    // that asked meanwhile.
    const quint64 mine = m_started + 1;
    Slot &slot = m_slots[mine]; // std::map keeps the reference valid
    ++slot.callers;
    m_nextActive = activeClientId;

    while (!slot.outcome) {
        if (!m_running && m_started + 1 == mine) {
            m_running = true;
            m_started = mine;
            const std::optional<QString> active = m_nextActive;
            m_current = CancelToken::create();
            if (mine <= m_cancelThrough)
                m_current.cancel();
            const CancelToken token = m_current;
            lock.unlock();
            const SyncOutcome outcome = run(active, token);
            lock.lock();
            slot.outcome = outcome;
            m_running = false;
            m_changed.notify_all();
            break;
        }
        m_changed.wait(lock);
    }

    const SyncOutcome outcome = *slot.outcome;
    if (--slot.callers == 0) {
        m_slots.erase(mine);
        m_changed.notify_all();
    }
    return outcome;
}

void UploadEngine::cancel()
{
    std::lock_guard lock(m_mutex);
    if (m_running)
        m_current.cancel();
    // The run already asked for after this one, if any, starts cancelled.
    m_cancelThrough = m_slots.count(m_started + 1) > 0 ? m_started + 1 : m_started;
}

int UploadEngine::waitingCalls() const
{
    std::lock_guard lock(m_mutex);
    const auto next = m_slots.find(m_started + 1);
    return next == m_slots.end() ? 0 : next->second.callers;
}

SyncOutcome UploadEngine::run(const std::optional<QString> &activeClientId, const CancelToken &cancel)
{
    // Another live program holds these recordings: it uploads them, not this one.
    if (!m_store->owned())
        return SyncOutcome::failed(T(u"다른 Ostrel 프로그램이 이 녹음을 쓰고 있어 그 프로그램이 올립니다."_s,
                                     u"Another Ostrel program is using these recordings, so it uploads them."_s));
    std::optional<SyncOutcome> outcome;
    // Chunk files of uploaded recordings that could not be deleted last time.
    m_store->retryAudioDeletion();
    // Recordings made after this snapshot wait for the next run.
    const QList<LocalRecording> snapshot = m_store->all();
    for (const LocalRecording &record : snapshot) {
        if (record.uploaded)
            continue;
        if (cancel.isCancelled())
            return SyncOutcome::failed(stoppedText());
        const bool active = activeClientId && *activeClientId == record.clientId;
        const Result<void, APIError> pass = syncOne(record.clientId, active, cancel);
        if (pass) {
            const std::optional<LocalRecording> now = m_store->get(record.clientId);
            if (now && now->lastError)
                m_store->update(record.clientId, [](LocalRecording &r) { r.lastError.reset(); });
            continue;
        }
        const APIError &error = pass.error();
        if (error.code() == u"cancelled"_s || cancel.isCancelled())
            return SyncOutcome::failed(stoppedText());
        if (error.code() == u"consent_required"_s)
            return SyncOutcome::needsConsent();
        if (error.code() == u"signed_out"_s)
            return SyncOutcome::needsLogin();
        recordFailure(record.clientId, error.message());
        outcome = SyncOutcome::failed(error.message());
    }
    return outcome.value_or(SyncOutcome::done());
}

void UploadEngine::recordFailure(const QString &clientId, const QString &message)
{
    m_store->update(clientId, [&message](LocalRecording &r) { r.lastError = message; });
}

std::optional<APIError> UploadEngine::unlistedAudio(const QString &clientId) const
{
    // Only whole frames are audio: a file cut inside its first frame, or garbage,
    // holds none, and the recording is empty as recovery found it.
    const QFileInfoList entries = QDir(m_store->dir(clientId)).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const qint64 seq = ChunkFiles::seqOf(entry.fileName());
        if (seq >= 0 && entry.size() > 0 && holdsAudio(entry.absoluteFilePath()))
            return APIErrors::chunkFileUnreadable(seq); // recovery at the next launch lists it
    }
    return std::nullopt;
}

Result<void, APIError> UploadEngine::syncOne(const QString &clientId, bool active, const CancelToken &cancel)
{
    std::optional<LocalRecording> record = m_store->get(clientId);
    if (!record)
        return {};

    if (record->chunks.isEmpty()) {
        if (active || !record->endedAt)
            return {};
        // An ended recording without chunks is discarded, unless audio is still in its
        // folder that no chunk lists: that audio never reached the server.
        if (const std::optional<APIError> problem = unlistedAudio(clientId))
            return *problem;
        if (record->serverId)
            (void)m_api->deleteRecording(*record->serverId, cancel); // the local copy goes either way
        m_store->remove(clientId);
        return {};
    }

    if (!record->serverId) {
        const UploadExtras extras = m_extras ? m_extras(clientId) : UploadExtras{};
        const Result<Recording, APIError> created = m_api->createRecording(
            clientId, record->kind, record->startedAt, record->title, extras.folder, extras.context, cancel);
        if (!created)
            return created.error();
        const QString serverId = created->id;
        record = m_store->update(clientId, [&serverId](LocalRecording &r) { r.serverId = serverId; });
        if (!record)
            return {}; // deleted meanwhile; the server copy stays
    }
    const QString serverId = *record->serverId;

    bool firstAttempt = true; // one missing-chunks repair per pass
    for (;;) {
        const QList<LocalChunk> chunks = record->chunks;
        // A chunk whose file is lost holds up only itself: the ones after it are sent,
        // and the pass then fails naming the first lost one (without it the server
        // could not complete the recording).
        std::optional<APIError> lost;
        for (const LocalChunk &chunk : chunks) {
            if (chunk.stored)
                continue;
            Result<void, APIError> sent;
            if (chunk.bytes == 0) {
                // Listed without audio (recovery found none in its file, or the writer
                // closed it empty): its number is sent with an empty body, so that the
                // numbers the server holds run up to the chunk count.
                sent = sendChunkWithoutAudio(serverId, chunk, cancel);
            } else {
                const QString path = m_store->chunkFile(clientId, chunk.seq);
                qint64 bytes = 0;
                if (const std::optional<APIError> problem = chunkFileProblem(path, chunk.seq, bytes)) {
                    if (!lost)
                        lost = problem;
                    continue;
                }
                sent = sendChunk(serverId, chunk, path, bytes, cancel);
            }
            // The server already holding the chunk is what sending it would achieve.
            if (!sent && sent.error().code() != u"already_completed"_s)
                return sent.error();
            // One journal line per chunk, not a rewrite of the whole record.
            if (!m_store->markStored(clientId, chunk.seq) && !m_store->get(clientId))
                return {};
        }
        // The pass's marks go into meta.json once, at its end.
        m_store->fold(clientId);
        if (lost)
            return *lost;

        record = m_store->get(clientId);
        if (!record)
            return {};
        // The recording in progress is never completed.
        if (active || !record->endedAt)
            return {};

        const Result<Recording, APIError> completed = m_api->complete(
            serverId, record->chunks.size(), *record->endedAt, marksBody(record->marks), cancel);
        if (completed) {
            const bool allStored = std::all_of(record->chunks.cbegin(), record->chunks.cend(),
                                               [](const LocalChunk &c) { return c.stored; });
            // Deleting audio needs the server's word and every chunk confirmed here.
            if (completed->safeToDelete == true && allStored)
                m_store->markUploaded(clientId, m_keepAudio ? m_keepAudio() : false);
            return {};
        }
        if (completed.error().code() != u"missing_chunks"_s || !firstAttempt)
            return completed.error();
        firstAttempt = false;
        const QList<qint64> missing = completed.error().missing();
        record = m_store->update(clientId, [&missing](LocalRecording &r) {
            for (LocalChunk &c : r.chunks) {
                if (missing.contains(c.seq))
                    c.stored = false;
            }
        });
        if (!record)
            return {};
    }
}

Result<void, APIError> UploadEngine::sendChunk(const QString &serverId, const LocalChunk &chunk, const QString &path,
                                               qint64 bytes, const CancelToken &cancel)
{
    const Result<UploadTarget, APIError> target =
        m_api->uploadURL(serverId, chunk.seq, QString::fromLatin1(chunkContentType), cancel);
    if (!target)
        return target.error();
    const Result<void, APIError> put = m_api->putChunk(target.value(), path, m_options.putTimeout, cancel);
    if (!put)
        return put.error();
    return m_api->chunkDone(serverId, chunk.seq, bytes, chunk.durationMs, cancel);
}

Result<void, APIError> UploadEngine::sendChunkWithoutAudio(const QString &serverId, const LocalChunk &chunk,
                                                           const CancelToken &cancel)
{
    QTemporaryFile empty;
    if (!empty.open())
        return APIErrors::chunkFileUnreadable(chunk.seq);
    return sendChunk(serverId, chunk, empty.fileName(), 0, cancel);
}
