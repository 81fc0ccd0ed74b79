// AppModel: the processing-consent gate and the import of audio files.

#include "AppModel.h"

#include "audio/capture/AudioImport.h"
#include "text/Graphemes.h"
#include "text/IsoTime.h"
#include "text/Lang.h"

#include "model/OnPool.h"
#include <QFileInfo>
#include <QUuid>

// Resumes an action held back until the user agrees to processing, and turns an audio file into a
// local recording that is then uploaded. The held action waits in m_consent: an import without
// upload permission stores its path and kind there, and agreeTask sends the consent, sets the
// returned profile and starts the action again from its beginning. The invokable methods start
// their coroutine and return without waiting for it. Blocking work runs on the model's pools, so
// each coroutine checks after such a wait that the model still exists.
void AppModel::agreeAndContinue()
{
    agreeTask();
}

QCoro::Task<> AppModel::agreeTask()
{
    QPointer<AppModel> self(this);
    if (!m_consent)
        co_return;
    // Copied first, because setConsent on the next line empties m_consent.
    const ConsentRequest request = *m_consent;
    setConsent(std::nullopt); // the sheet closes before the server is asked

    const std::shared_ptr<NotesAPI> api = m_s.api;
    auto work = [api] { return api->consent(true, true); };
    const Result<Me, APIError> answer = co_await onPool(&m_netPool, std::move(work));
    if (!self)
        co_return;
    if (!answer.ok()) {
        m_window->setNotice(T(QStringLiteral("동의를 저장하지 못했습니다: "), QStringLiteral("Couldn't save consent: ")) +
                            answer.error().message());
        co_return;
    }
    setMe(answer.value());
    switch (request.then) {
    case ConsentRequest::Then::record:
        co_await startRecording(request.kind, request.source, false, false, request.offline);
        break;
    case ConsentRequest::Then::importFile:
        co_await importFileTask(request.file, request.kind);
        break;
    case ConsentRequest::Then::upload:
        co_await syncThenRefresh();
        break;
    }
}

// Goes on without asking the server, and only for a recording: a held import or upload is dropped
// as the sheet closes.
void AppModel::recordWithoutConsent()
{
    const std::optional<ConsentRequest> request = m_consent;
    setConsent(std::nullopt);
    if (request && request->then == ConsentRequest::Then::record)
        startRecording(request->kind, request->source, true, false, false);
}

void AppModel::importFile(const QUrl &file, const QString &kind)
{
    importFileTask(file.isLocalFile() ? file.toLocalFile() : file.toString(), kind);
}

QCoro::Task<> AppModel::importFileTask(QString path, QString kind)
{
    QPointer<AppModel> self(this);
    if (!m_me) {
        const std::optional<Me> me = co_await fetchMe();
        if (!self)
            co_return;
        // Checked again because a refresh may have set the profile during the wait; a failed fetch
        // must not overwrite it with none.
        if (!m_me)
            setMe(me);
    }
    if (!m_me) {
        if (account().kind == AuthState::Kind::signedOut)
            m_account->openLogin();
        else
            m_window->setNotice(T(QStringLiteral("서버에 연결하지 못했습니다. 서버 주소를 확인해 주세요."),
                                  QStringLiteral("Couldn't reach the server. Check the server address.")));
        co_return;
    }
    // An unset canUpload counts as no permission.
    if (!m_me->canUpload.value_or(false)) {
        setConsent(ConsentRequest{ConsentRequest::Then::importFile, kind, CaptureSource::both, false, path});
        co_return;
    }

    m_window->setImporting(true);
    const QString clientId = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    const QString title = Graphemes::first(QFileInfo(path).completeBaseName(), 120);
    const std::shared_ptr<LocalStore> store = m_s.store;
    // The record has no end time until the whole file is converted: that is what
    // marks an import in progress, and start-up drops such a record as failed.
    auto convert = [store, clientId, kind, title, path, chunkMillis = m_s.chunkMillis] {
        // Runs on a worker thread, so the lambda holds copies and the shared store, not the model.
        store->create(LocalRecording(clientId, kind, title, QStringLiteral("file"), isoNow()));
        return importAudioFile(path, store->dir(clientId), chunkMillis);
    };
    const ImportResult result = co_await onPool(&m_workPool, std::move(convert));
    if (!self)
        co_return;
    if (result.error) {
        m_s.store->remove(clientId);
        m_window->setNotice(T(QStringLiteral("소리 파일을 읽지 못했습니다: "),
                              QStringLiteral("Couldn't read the audio file: ")) +
                            result.error->message());
        m_window->setImporting(false);
        co_return;
    }

    qint64 totalMs = 0;
    QList<LocalChunk> chunks;
    for (const ClosedChunk &c : result.chunks) {
        totalMs += c.durationMs;
        // An empty chunk still counts towards the length but is not listed. Chunks of 60000 ms,
        // 60000 ms with 0 bytes, and 5000 ms give totalMs 125000 and two entries, which keep their
        // original seq.
        if (c.bytes > 0)
            chunks.append(LocalChunk{c.seq, c.bytes, c.durationMs, false});
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    m_s.store->update(clientId, [&](LocalRecording &r) {
        r.chunks = chunks;
        // The start is counted back from now, so that end minus start equals the audio's length:
        // 125000 ms finished at 12:00:00 starts at 11:57:55.
        r.startedAt = isoNow(now.addMSecs(-totalMs));
        r.endedAt = isoNow(now);
    });
    publishPending();

    co_await syncThenRefresh();
    if (!self)
        co_return;
    // Read again after the sync, since the copy from before it could lack the server id. Without
    // an id the selection stays as it was.
    const std::optional<LocalRecording> record = m_s.store->get(clientId);
    if (record && record->serverId)
        m_window->setSelection(*record->serverId);
    m_window->setImporting(false);
}
