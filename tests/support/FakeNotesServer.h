#pragma once

#include "support/FakeServer.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A stateful fake of the notes API's upload side on top of FakeServer, holding to
// the server's contract so that tests can check the end state:
// - POST /v1/recordings creates one recording per client_id; asking again for the
//   same client_id answers the same recording;
// - the upload address points back at the fake's own storage path
//   (/storage/<id>/<seq>), whose PUT refuses a request with an Authorization header,
//   without an exact Content-Length or with chunked encoding, and keeps the bytes;
// - done confirms a chunk whose stored size matches "bytes", and answers
//   "already_completed" (also to a new upload address) once it is confirmed;
// - complete answers "missing_chunks" with every seq below chunk_count that is not
//   confirmed, else the recording with safe_to_delete.
// Faults are scripted per step and consumed in order. Every other route of the
// underlying FakeServer stays free for the test.
class FakeNotesServer
{
public:
    enum class Step { create, uploadUrl, put, done, complete };
    enum class Fault {
        dropBefore,  // the connection closes; the request has no effect
        dropAfter,   // the request takes effect, then the connection closes without an answer
        serverError, // 500, no effect
        stall,       // takes effect, then answers only after stallMs
        forbidden,   // 403, no effect
        cutBody,     // put only: storage reads part of the body, then closes the connection
        portalPage,  // 200 with an HTML page, as a captive portal answers; no effect
    };

    struct Chunk
    {
        QByteArray bytes; // what storage holds (the last PUT that took effect)
        int puts = 0;     // PUTs that took effect
        int confirmations = 0;
        qint64 durationMs = 0;
    };

    struct Recording
    {
        QString id;
        QString clientId;
        QJsonObject created; // the create request's body
        QMap<qint64, Chunk> chunks;
        int completions = 0; // successful completions
        QJsonObject completedWith;
    };

    FakeNotesServer();
    ~FakeNotesServer();
    FakeNotesServer(const FakeNotesServer &) = delete;
    FakeNotesServer &operator=(const FakeNotesServer &) = delete;

    FakeServer &http() { return m_http; }
    QString baseURL() const { return m_http.baseURL(); }

    // The next `times` requests of the step fail so, after `after` more that go well.
    void fail(Step step, Fault fault, int times = 1, int after = 0);
    void setStallMs(int ms);
    void setSafeToDelete(bool safe);
    // Called at the start of every request of a step, on the server's thread, before
    // the request takes effect; it may block (a latch the test opens).
    void onStep(std::function<void(Step)> hook);
    // Storage loses a confirmed chunk: the next completion lists it as missing.
    void loseChunk(const QString &serverId, qint64 seq);

    QList<Recording> recordings() const;
    std::optional<Recording> byClientId(const QString &clientId) const;
    int requests(Step step) const; // every request of the step that reached the fake
    // Connections the cutting storage has cut so far.
    int cutConnections() const;

private:
    struct State;
    FakeServer m_http;
    std::shared_ptr<State> m_state;
};
