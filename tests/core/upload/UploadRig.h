#pragma once

#include "server/UploadEngine.h"
#include "store/LocalStore.h"
#include "support/FakeNotesServer.h"
#include "text/IsoTime.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <memory>
#include <mutex>

// A token source that renews every refused token, so that a second 401 ends in
// "signed_out" as it does with a signed-in session.
class RenewingToken final : public AccessTokenProvider
{
public:
    Result<QString, APIError> accessToken(const QString &, const CancelToken &) override { return u"user-token"_qs; }
    std::optional<QString> renew(const QString &, const QString &, const CancelToken &) override
    {
        return u"user-token-2"_qs;
    }
    void rejectedTwice(const QString &) override {}
};

// An upload engine over a store in a temporary folder, talking to the stateful
// fake; chunk files are random bytes (the engine never decodes them), kept here
// to compare with what the fake's storage received.
struct UploadRig
{
    QTemporaryDir dir;
    FakeNotesServer server;
    std::shared_ptr<LocalStore> store;
    std::shared_ptr<const NotesAPI> api;
    std::unique_ptr<UploadEngine> engine;
    std::atomic<bool> keepAudio{false};
    std::mutex extrasLock;
    QMap<QString, UploadExtras> extras;
    QMap<QString, QMap<qint64, QByteArray>> written; // client id → seq → bytes
    QRandomGenerator random{42};
    int made = 0;
    double putTimeout = 1.0;

    UploadRig()
    {
        const QString base = server.baseURL();
        api = std::make_shared<const NotesAPI>([base] { return base; }, std::make_shared<RenewingToken>());
        store = std::make_shared<LocalStore>(dir.path());
        makeEngine();
    }

    void makeEngine()
    {
        engine = std::make_unique<UploadEngine>(
            api, store, [this] { return keepAudio.load(); },
            [this](const QString &clientId) {
                std::lock_guard lock(extrasLock);
                return extras.value(clientId);
            },
            UploadEngine::Options{putTimeout});
    }

    // A restart: the engine and the store are made anew from what is on disk.
    void reopen()
    {
        engine.reset();
        store = std::make_shared<LocalStore>(dir.path());
        makeEngine();
    }

    SyncOutcome sync(const std::optional<QString> &active = std::nullopt) { return engine->syncAll(active); }

    // A recording with `chunks` chunk files of `bytes` random bytes each, started after
    // every earlier one; ended unless `ended` is false.
    QString addRecording(int chunks, bool ended = true, qint64 bytes = 3000)
    {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString started = isoNow(QDateTime(QDate(2024, 3, 5), QTime(9, 0), Qt::UTC).addSecs(60 * made++));
        store->create(LocalRecording(id, u"meeting"_qs, std::nullopt, u"both"_qs, started));
        for (int seq = 0; seq < chunks; ++seq)
            addChunk(id, bytes);
        if (ended)
            end(id);
        return id;
    }

    void addChunk(const QString &id, qint64 bytes = 3000)
    {
        const qint64 seq = store->get(id)->chunks.size();
        QByteArray data(bytes, Qt::Uninitialized);
        for (char &c : data)
            c = char(random.bounded(256));
        QFile file(store->chunkFile(id, seq));
        file.open(QIODevice::WriteOnly);
        file.write(data);
        file.close();
        written[id][seq] = data;
        store->update(id, [&](LocalRecording &r) { r.chunks.append(LocalChunk{seq, bytes, 600'000, false}); });
    }

    void end(const QString &id)
    {
        store->update(id, [](LocalRecording &r) { r.endedAt = isoNow(parseISO(r.startedAt)->addSecs(1800)); });
    }

    // The record as a restart reads it from disk (meta.json and the marks journaled
    // beside it), not the running store's cache.
    LocalRecording onDisk(const QString &id) const
    {
        QFile file(dir.filePath(id + u"/meta.json"_qs));
        file.open(QIODevice::ReadOnly);
        LocalRecording record = LocalRecording::decode(file.readAll()).value_or(LocalRecording{});
        QFile journal(dir.filePath(id + u"/stored.log"_qs));
        if (journal.open(QIODevice::ReadOnly)) {
            QList<QByteArray> lines = journal.readAll().split('\n');
            lines.removeLast(); // not ended by a line break: no mark
            for (const QByteArray &line : std::as_const(lines)) {
                bool ok = false;
                const qint64 seq = line.toLongLong(&ok);
                for (LocalChunk &chunk : record.chunks)
                    chunk.stored = chunk.stored || (ok && chunk.seq == seq);
            }
        }
        return record;
    }

    // Lets go of the store, so that another process may own it.
    void close()
    {
        engine.reset();
        store.reset();
    }

    int chunkFiles(const QString &id) const
    {
        return QDir(dir.filePath(id)).entryList({u"*.aac"_qs}, QDir::Files).size();
    }

    // Empty when the fake holds the recording once with every written chunk
    // confirmed once and byte-identical, and the completion; else what is wrong.
    QString serverHoldsAll(const QString &id) const
    {
        int copies = 0;
        for (const FakeNotesServer::Recording &r : server.recordings())
            copies += r.clientId == id ? 1 : 0;
        if (copies != 1)
            return u"%1 server recordings"_qs.arg(copies);
        const FakeNotesServer::Recording held = *server.byClientId(id);
        const QMap<qint64, QByteArray> chunks = written.value(id);
        if (held.chunks.keys() != chunks.keys())
            return u"server chunks differ"_qs;
        for (auto it = chunks.cbegin(); it != chunks.cend(); ++it) {
            const FakeNotesServer::Chunk &chunk = held.chunks.value(it.key());
            if (chunk.confirmations != 1)
                return u"chunk %1 confirmed %2 times"_qs.arg(it.key()).arg(chunk.confirmations);
            if (chunk.bytes != it.value())
                return u"chunk %1 bytes differ"_qs.arg(it.key());
        }
        if (held.completions < 1)
            return u"not completed"_qs;
        return {};
    }
};
