#pragma once

#include "base/CancelToken.h"
#include "server/NotesAPI.h"
#include "store/LocalStore.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

// The result of one upload run.
struct SyncOutcome
{
    enum class Kind {
        done,         // no recording failed (also when there was nothing to do)
        needsConsent, // the server asked for processing consent; the run stopped there
        needsLogin,   // no usable sign-in; the run stopped there
        failed,       // `message`: the last failure of the run, or "Stopped." when cancelled
    };

    Kind kind = Kind::done;
    QString message; // ready to show; empty unless failed

    static SyncOutcome done() { return {}; }
    static SyncOutcome needsConsent() { return {Kind::needsConsent, {}}; }
    static SyncOutcome needsLogin() { return {Kind::needsLogin, {}}; }
    static SyncOutcome failed(const QString &message) { return {Kind::failed, message}; }

    bool operator==(const SyncOutcome &) const = default;
};

// What the server recording is created with besides the local record.
struct UploadExtras
{
    std::optional<QString> folder;
    std::optional<QString> context;
};

// Brings every local recording that is not yet uploaded onto the server: creates
// the server recording once, sends each chunk the server lacks (upload address,
// storage PUT, confirmation) and completes a recording that has ended and is not
// the one being recorded. Each step's result is written into meta.json at the
// moment it becomes true (server id, each chunk's stored flag, the last error), so
// a run cut off anywhere (a dropped connection, a quit, a kill) resumes where it
// stopped, and only what the server lacks is sent again.
//
// Files: the engine deletes chunk files only through LocalStore::markUploaded after
// the server said the local copy may go, and removes a recording's folder only when
// it ended with no chunks and its folder holds no audio.
//
// Thread rule: syncAll may be called from any thread and blocks until its run is
// over. Runs never overlap: a call made while a run is in progress waits for it and
// then belongs to the next run, which every such call shares (one run however many
// asked). No lock is held across a network wait. keepAudio and extras are called
// on the running caller's thread.
class UploadEngine
{
public:
    using KeepAudio = std::function<bool()>;
    using Extras = std::function<UploadExtras(const QString &clientId)>;

    struct Options
    {
        double putTimeout = NotesAPI::defaultTimeout; // idle seconds of a storage PUT
    };

    UploadEngine(std::shared_ptr<const NotesAPI> api, std::shared_ptr<LocalStore> store, KeepAudio keepAudio,
                 Extras extras, Options options);
    UploadEngine(std::shared_ptr<const NotesAPI> api, std::shared_ptr<LocalStore> store, KeepAudio keepAudio,
                 Extras extras)
        : UploadEngine(std::move(api), std::move(store), std::move(keepAudio), std::move(extras), Options{})
    {
    }
    // Cancels what runs and waits until every call has returned.
    ~UploadEngine();
    UploadEngine(const UploadEngine &) = delete;
    UploadEngine &operator=(const UploadEngine &) = delete;

    // One run over all local recordings, oldest first. `activeClientId` names the
    // recording in progress: its closed chunks are sent but it is never completed
    // nor discarded. When calls share a run, the latest call's value counts.
    // Never fails: every failure becomes the outcome and the recording's lastError.
    SyncOutcome syncAll(const std::optional<QString> &activeClientId);

    // Stops the run in progress and the one already asked for after it; their
    // callers get failed("Stopped."). Later calls run as usual. Any thread.
    void cancel();

    // Calls waiting for a run that has not begun yet (they will share it).
    int waitingCalls() const;

    static constexpr const char *chunkContentType = "audio/aac";

private:
    struct Slot
    {
        int callers = 0;
        std::optional<SyncOutcome> outcome;
    };

    SyncOutcome run(const std::optional<QString> &activeClientId, const CancelToken &cancel);
    Result<void, APIError> syncOne(const QString &clientId, bool active, const CancelToken &cancel);
    Result<void, APIError> sendChunk(const QString &serverId, const LocalChunk &chunk, const QString &path,
                                     qint64 bytes, const CancelToken &cancel);
    Result<void, APIError> sendChunkWithoutAudio(const QString &serverId, const LocalChunk &chunk,
                                                 const CancelToken &cancel);
    // For a recording that lists no chunks: the error to report when a chunk file in
    // its folder still holds audio (so it must not be discarded), none when none does.
    std::optional<APIError> unlistedAudio(const QString &clientId) const;
    void recordFailure(const QString &clientId, const QString &message);

    const std::shared_ptr<const NotesAPI> m_api;
    const std::shared_ptr<LocalStore> m_store;
    const KeepAudio m_keepAudio;
    const Extras m_extras;
    const Options m_options;

    // Runs are numbered from 1; m_started is the number of the latest run begun.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    quint64 m_started = 0;
    bool m_running = false;
    quint64 m_cancelThrough = 0; // runs up to this number start cancelled
    std::optional<QString> m_nextActive;
    CancelToken m_current;
    std::map<quint64, Slot> m_slots; // runs that callers are waiting for or on
};
