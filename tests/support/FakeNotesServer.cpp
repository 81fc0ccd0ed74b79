/*
 * Plays both the notes API and its chunk storage for upload tests. A client creates a recording,
 * asks for an address for each chunk, puts the bytes there, confirms them and completes the
 * recording. The handlers for these five steps share one path: begin() counts the request and
 * takes its fault, before() may end it early, the work is done under the mutex, and after() shapes
 * the reply. A separate raw-socket storage cuts uploads off midway when the script asks for it.
 */
#include "support/FakeNotesServer.h"

#include <QJsonDocument>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

using Reply = FakeServer::Reply;
using Request = FakeServer::Request;

namespace {

// A storage that breaks off every upload: it reads the request head and the first
// `keep` bytes of the body, then closes the connection. Plain sockets, because an
// HTTP library reads the whole body before a handler sees it.
class CuttingSink
{
public:
    // Binds to port 0 on the loopback address and reads the chosen port back with getsockname().
    // The thread starts last, because serve() uses the listener at once.
    explicit CuttingSink(int keep) : m_keep(keep)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 8);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~CuttingSink()
    {
        // The thread must be joined before the listener is closed, or serve() could poll a
        // descriptor that is no longer its own. The join can take about two seconds if a
        // connection is open but silent.
        m_stopping = true;
        m_thread.join();
        ::close(m_listener);
    }

    int port() const { return m_port; }
    int cuts() const { return m_cuts; }

private:
    // Handles one connection at a time, so others wait in the listen queue until the current one
    // is cut.
    void serve()
    {
        while (!m_stopping) {
            pollfd waiting{m_listener, POLLIN, 0};
            // The short wait makes the loop look at m_stopping about every 20 ms; a blocking
            // accept() would hang the destructor.
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            QByteArray seen;
            qsizetype bodyStart = -1;
            char buffer[4096];
            while (!m_stopping) {
                pollfd readable{connection, POLLIN, 0};
                // A client that sends nothing for two seconds is cut off as well, and counted like
                // the others.
                if (::poll(&readable, 1, 2000) <= 0)
                    break;
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                seen.append(buffer, got);
                if (bodyStart < 0) {
                    // The search covers all bytes seen so far, so a blank line split over two
                    // reads is still found.
                    const qsizetype end = seen.indexOf("\r\n\r\n");
                    if (end >= 0)
                        bodyStart = end + 4;
                }
                // If the head ends at byte 200 and m_keep is 1000, the cut comes once 1200 bytes
                // have been seen. A read brings up to 4096 bytes, so somewhat more than m_keep may
                // be taken.
                if (bodyStart >= 0 && seen.size() - bodyStart >= m_keep)
                    break;
            }
            ::shutdown(connection, SHUT_RDWR);
            ::close(connection);
            // Counted after the close, so a test that sees the number rise knows the connection is
            // already gone.
            ++m_cuts;
        }
    }

    const int m_keep;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_cuts{0};
    std::thread m_thread;
};

// Status and progress are fixed, whatever the recording has been through. safe_to_delete appears
// only when a value is passed, which the complete handler alone does.
QJsonObject recordingJson(const FakeNotesServer::Recording &recording, std::optional<bool> safeToDelete)
{
    QJsonObject json{{u"id"_qs, recording.id},
                     {u"kind"_qs, recording.created.value(u"kind"_qs).toString()},
                     {u"status"_qs, u"uploading"_qs},
                     {u"progress"_qs, u"uploading"_qs}};
    if (safeToDelete)
        json.insert(u"safe_to_delete"_qs, *safeToDelete);
    return json;
}

} // namespace

struct FakeNotesServer::State
{
    mutable std::mutex mutex;
    QString base;
    QList<Recording> recordings;
    // One queue per step, used up from the front, one entry per request.
    QMap<Step, std::deque<std::optional<Fault>>> faults; // none: a request that goes well
    QMap<Step, int> counts;
    int stallMs = 3000;
    bool safeToDelete = true;
    std::function<void(Step)> hook;
    // Uploads sent here are cut after at least 1000 bytes of body, unless the client stops sooner.
    CuttingSink sink{1000};

    // The caller must hold the mutex and use the pointer only while holding it, since a change to
    // the list can leave it dangling.
    Recording *find(const QString &id)
    {
        for (Recording &recording : recordings) {
            if (recording.id == id)
                return &recording;
        }
        return nullptr;
    }

    // Counts the request, runs the test's hook and takes the next scripted fault.
    std::optional<Fault> begin(Step step)
    {
        // The hook is copied and called without the lock, so it may call methods such as
        // loseChunk() or fail(), which take the same non-recursive mutex.
        std::function<void(Step)> callHook;
        {
            std::lock_guard lock(mutex);
            ++counts[step];
            callHook = hook;
        }
        if (callHook)
            callHook(step);
        // The fault is taken only after the hook has returned, so one that the hook adds to an
        // empty queue already strikes this request.
        std::lock_guard lock(mutex);
        std::deque<std::optional<Fault>> &queue = faults[step];
        if (queue.empty())
            return std::nullopt;
        const std::optional<Fault> fault = queue.front();
        queue.pop_front();
        return fault;
    }

    // The fault's answer when it stops the request before it takes effect.
    static std::optional<Reply> before(std::optional<Fault> fault)
    {
        if (!fault)
            return std::nullopt;
        switch (*fault) {
        case Fault::dropBefore: {
            // The reply's content does not matter here; it only carries the drop flag.
            Reply reply = Reply::json(QJsonObject{});
            reply.drop = true;
            return reply;
        }
        case Fault::serverError:
            return Reply::error(500, u"internal"_qs, u"The fake failed on purpose."_qs);
        case Fault::forbidden:
            return Reply::error(403, u"forbidden"_qs, u"Signature refused."_qs);
        case Fault::portalPage:
            // A status of 200 with a web page as the body: the request had no effect, though the
            // status alone looks like success.
            return Reply::raw(200, "<html><body>Sign in to use this network</body></html>", "text/html");
        // dropAfter and stall let the request take effect and are applied later by after().
        default:
            return std::nullopt;
        }
    }

    // The answer after the request took effect, as the fault shapes it.
    Reply after(std::optional<Fault> fault, Reply reply) const
    {
        // The work is already recorded when the answer is lost, so a client that retries meets the
        // existing recording or an "already_completed" reply. Comparing an empty optional with a
        // fault is simply false.
        if (fault == Fault::dropAfter)
            reply.drop = true;
        if (fault == Fault::stall)
            reply.delayMs = stallMs;
        return reply;
    }
};

FakeNotesServer::FakeNotesServer() : m_state(std::make_shared<State>())
{
    State *state = m_state.get();
    state->base = m_http.baseURL();

    // Creating is repeatable: a client_id seen before gets its existing recording back, and the
    // list does not grow. The body of the first request is the one kept in created.
    m_http.on("POST", u"/v1/recordings"_qs, [state](const Request &request) {
        const std::optional<Fault> fault = state->begin(Step::create);
        if (const std::optional<Reply> early = State::before(fault))
            return *early;
        const QJsonObject body = request.json();
        const QString clientId = body.value(u"client_id"_qs).toString();
        std::lock_guard lock(state->mutex);
        for (const Recording &recording : std::as_const(state->recordings)) {
            if (recording.clientId == clientId)
                return state->after(fault, Reply::json(recordingJson(recording, std::nullopt)));
        }
        Recording made;
        // A server id with characters that must be encoded in a path.
        made.id = u"rec %1+x"_qs.arg(state->recordings.size() + 1);
        made.clientId = clientId;
        made.created = body;
        state->recordings.append(made);
        return state->after(fault, Reply::json(201, recordingJson(made, std::nullopt)));
    });

    // Hands out the address for one chunk. The id is percent-encoded into the path, so "rec 1+x"
    // goes out as "rec%201%2Bx".
    m_http.on("POST", u"/v1/recordings/{id}/chunks/{seq}/upload-url"_qs, [state](const Request &request) {
        const std::optional<Fault> fault = state->begin(Step::uploadUrl);
        if (const std::optional<Reply> early = State::before(fault))
            return *early;
        const QString id = request.params.value(u"id"_qs);
        const qint64 seq = request.params.value(u"seq"_qs).toLongLong();
        std::lock_guard lock(state->mutex);
        Recording *recording = state->find(id);
        if (!recording)
            return Reply::error(404, u"not_found"_qs, u"No such recording."_qs);
        // Only a confirmed chunk is refused. One that was put but not confirmed gets an address
        // again, so its upload can be repeated. value() looks the chunk up without creating it.
        if (recording->chunks.value(seq).confirmations > 0)
            return Reply::error(409, u"already_completed"_qs, u"The chunk is already stored."_qs);
        // The storage address and its signature are opaque to the client.
        QString url = state->base + u"/storage/"_qs + QString::fromLatin1(QUrl::toPercentEncoding(id)) + u'/'
            + QString::number(seq) + u"?sig=ab%2Bcd"_qs;
        // A cut has to be arranged now, by pointing the client at the sink's port. The entry is
        // taken from the put queue here because that upload never reaches the PUT handler; for the
        // same reason cutConnections() counts it and requests(Step::put) does not.
        std::deque<std::optional<Fault>> &puts = state->faults[Step::put];
        if (!puts.empty() && puts.front() == Fault::cutBody) {
            puts.pop_front();
            url = u"http://127.0.0.1:%1/storage/cut"_qs.arg(state->sink.port());
        }
        const QJsonObject target{{u"url"_qs, url},
                                 {u"method"_qs, u"PUT"_qs},
                                 {u"headers"_qs, QJsonObject{{u"Content-Type"_qs, u"audio/aac"_qs},
                                                             {u"x-fake-meta"_qs, u"chunk %1"_qs.arg(seq)}}}};
        return state->after(fault, Reply::json(target));
    });

    // The header checks look only at the request, so they run before the lock is taken.
    m_http.on("PUT", u"/storage/{id}/{seq}"_qs, [state](const Request &request) {
        const std::optional<Fault> fault = state->begin(Step::put);
        if (const std::optional<Reply> early = State::before(fault))
            return *early;
        // Storage must never see the user's token, and needs the exact length up front.
        if (request.hasHeader("Authorization"))
            return Reply::error(400, u"token_sent_to_storage"_qs);
        if (request.hasHeader("Transfer-Encoding"))
            return Reply::error(411, u"chunked_upload"_qs);
        if (request.header("Content-Length") != QByteArray::number(request.body.size()))
            return Reply::error(411, u"bad_length"_qs);
        // The signature must arrive exactly as issued, its "%2B" included.
        if (!request.target.endsWith(u"?sig=ab%2Bcd"_qs) || request.header("Content-Type") != "audio/aac")
            return Reply::error(403, u"bad_signature"_qs);
        std::lock_guard lock(state->mutex);
        Recording *recording = state->find(request.params.value(u"id"_qs));
        if (!recording)
            return Reply::error(404, u"not_found"_qs);
        // The first put creates the chunk, and a later one overwrites its bytes. Only the put
        // count goes up; confirming is left to the done handler.
        Chunk &chunk = recording->chunks[request.params.value(u"seq"_qs).toLongLong()];
        chunk.bytes = request.body;
        ++chunk.puts;
        return state->after(fault, Reply::raw(200, QByteArray(), QByteArray()));
    });

    m_http.on("POST", u"/v1/recordings/{id}/chunks/{seq}/done"_qs, [state](const Request &request) {
        const std::optional<Fault> fault = state->begin(Step::done);
        if (const std::optional<Reply> early = State::before(fault))
            return *early;
        const QJsonObject body = request.json();
        std::lock_guard lock(state->mutex);
        Recording *recording = state->find(request.params.value(u"id"_qs));
        if (!recording)
            return Reply::error(404, u"not_found"_qs);
        const qint64 seq = request.params.value(u"seq"_qs).toLongLong();
        // contains() is asked first, because operator[] on its own would add an empty chunk. A
        // chunk removed by loseChunk() ends up here.
        if (!recording->chunks.contains(seq) || recording->chunks[seq].puts == 0)
            return Reply::error(400, u"not_uploaded"_qs, u"Storage holds no such chunk."_qs);
        Chunk &chunk = recording->chunks[seq];
        if (chunk.confirmations > 0)
            return Reply::error(409, u"already_completed"_qs, u"The chunk is already stored."_qs);
        // A missing or non-numeric size becomes -1, which no stored size equals, so even an empty
        // chunk needs an explicit 0.
        if (body.value(u"bytes"_qs).toInteger(-1) != chunk.bytes.size())
            return Reply::error(400, u"size_mismatch"_qs, u"The size differs from storage."_qs);
        ++chunk.confirmations;
        chunk.durationMs = body.value(u"duration_ms"_qs).toInteger();
        return state->after(fault, Reply::json(QJsonObject{{u"ok"_qs, true}}));
    });

    m_http.on("POST", u"/v1/recordings/{id}/complete"_qs, [state](const Request &request) {
        const std::optional<Fault> fault = state->begin(Step::complete);
        if (const std::optional<Reply> early = State::before(fault))
            return *early;
        const QJsonObject body = request.json();
        std::lock_guard lock(state->mutex);
        Recording *recording = state->find(request.params.value(u"id"_qs));
        if (!recording)
            return Reply::error(404, u"not_found"_qs);
        QJsonArray missing;
        const qint64 count = body.value(u"chunk_count"_qs).toInteger();
        // With chunk_count 3 and only chunks 0 and 2 confirmed, missing is [1]. Chunks numbered at
        // or above the count are not looked at, and a count of 0 completes at once.
        for (qint64 seq = 0; seq < count; ++seq) {
            if (recording->chunks.value(seq).confirmations == 0)
                missing.append(seq);
        }
        if (!missing.isEmpty()) {
            return Reply::json(409, QJsonObject{{u"error"_qs, QJsonObject{{u"code"_qs, u"missing_chunks"_qs},
                                                                         {u"message"_qs, u"Chunks are missing."_qs},
                                                                         {u"missing"_qs, missing}}}});
        }
        // Completing again is accepted: the counter goes up and the newest body replaces the
        // earlier one. A refusal for missing chunks changes neither.
        ++recording->completions;
        recording->completedWith = body;
        return state->after(fault, Reply::json(recordingJson(*recording, state->safeToDelete)));
    });

    // Does not go through begin(), so it is neither counted nor open to faults. The reply is 204
    // even if no recording had the id.
    m_http.on("DELETE", u"/v1/recordings/{id}"_qs, [state](const Request &request) {
        std::lock_guard lock(state->mutex);
        state->recordings.removeIf(
            [&](const Recording &recording) { return recording.id == request.params.value(u"id"_qs); });
        return Reply::raw(204, QByteArray(), QByteArray());
    });
}

FakeNotesServer::~FakeNotesServer() = default;

// Adds to the end of the step's queue. On an empty queue, times 2 and after 1 let the next request
// go well and make the two after it fail.
void FakeNotesServer::fail(Step step, Fault fault, int times, int after)
{
    std::lock_guard lock(m_state->mutex);
    for (int i = 0; i < after; ++i)
        m_state->faults[step].push_back(std::nullopt);
    for (int i = 0; i < times; ++i)
        m_state->faults[step].push_back(fault);
}

void FakeNotesServer::setStallMs(int ms)
{
    std::lock_guard lock(m_state->mutex);
    // Read when the reply is made, so it also applies to stalls scripted earlier.
    m_state->stallMs = ms;
}

void FakeNotesServer::setSafeToDelete(bool safe)
{
    std::lock_guard lock(m_state->mutex);
    m_state->safeToDelete = safe;
}

void FakeNotesServer::onStep(std::function<void(Step)> hook)
{
    std::lock_guard lock(m_state->mutex);
    // Replaces the earlier hook; an empty function switches it off.
    m_state->hook = std::move(hook);
}

// Forgets the chunk's bytes and its confirmation together, so completing reports it missing and a
// new upload address can be had. An unknown id does nothing.
void FakeNotesServer::loseChunk(const QString &serverId, qint64 seq)
{
    std::lock_guard lock(m_state->mutex);
    if (Recording *recording = m_state->find(serverId))
        recording->chunks.remove(seq);
}

QList<FakeNotesServer::Recording> FakeNotesServer::recordings() const
{
    std::lock_guard lock(m_state->mutex);
    // Returned by value, so the test can read the result without the lock while handlers go on
    // changing the original.
    return m_state->recordings;
}

std::optional<FakeNotesServer::Recording> FakeNotesServer::byClientId(const QString &clientId) const
{
    std::lock_guard lock(m_state->mutex);
    for (const Recording &recording : m_state->recordings) {
        if (recording.clientId == clientId)
            return recording;
    }
    return std::nullopt;
}

int FakeNotesServer::requests(Step step) const
{
    std::lock_guard lock(m_state->mutex);
    // Includes requests that a fault stopped, since begin() counts first; a step never requested
    // gives 0.
    return m_state->counts.value(step);
}

int FakeNotesServer::cutConnections() const
{
    return m_state->sink.cuts();
}
