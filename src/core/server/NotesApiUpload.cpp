/*
 * Carries a recording to the server chunk by chunk and builds the errors that can come up on the
 * way. createRecording gives the server id; then each chunk takes uploadURL, putChunk and
 * chunkDone in that order, and complete closes the recording. These requests go to the notes
 * server through `call`, except putChunk, which sends the file straight to the storage address in
 * the UploadTarget and therefore checks that address, the method and the headers itself. No
 * progress is kept here: UploadEngine remembers which chunks are stored.
 */
#include "server/NotesAPI.h"
#include "server/ServerAddress.h"
#include "text/Lang.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace APIErrors {

// The code is what callers compare, as UploadEngine does with other errors; the text is for the
// user. Status 0 goes with errors that have no HTTP status to report; uploadFailed passes on the
// one storage answered with.
APIError badUploadURL()
{
    return APIError(0, u"bad_upload_url"_s,
                    T(u"올릴 주소가 올바르지 않습니다."_s, u"The upload address is invalid."_s));
}

APIError badUploadTarget()
{
    return APIError(0, u"bad_upload_target"_s,
                    T(u"서버가 알려 준 올리기 요청 정보가 올바르지 않아 보내지 않았습니다."_s,
                      u"The server's upload instructions were invalid, so nothing was sent."_s));
}

APIError insecureUploadURL()
{
    return APIError(0, u"insecure_upload_url"_s,
                    T(u"올릴 주소가 보안 연결(https)이 아니어서 녹음을 보내지 않았습니다."_s,
                      u"The upload address doesn't use a secure connection (https), so the recording wasn't sent."_s));
}

APIError uploadFailed(int status)
{
    const QString number = QString::number(status);
    return APIError(status, u"upload_failed"_s,
                    T(u"조각을 저장소에 올리지 못했습니다("_s + number + u")."_s,
                      u"Couldn't upload a chunk to storage ("_s + number + u")."_s));
}

APIError connectionLost()
{
    return APIError(0, u"connection_lost"_s,
                    T(u"연결이 끊겼습니다. 다시 연결되면 이어서 올립니다."_s,
                      u"Connection lost. Uploading will resume when you're back online."_s));
}

APIError chunkFileMissing(qint64 seq)
{
    // Chunks are numbered from 1 for the user.
    const QString number = QString::number(seq + 1);
    return APIError(0, u"chunk_file_missing"_s,
                    T(u"이 컴퓨터에서 조각 "_s + number + u"번 파일을 찾지 못했습니다."_s,
                      u"Couldn't find chunk file #"_s + number + u" on this computer."_s));
}

APIError chunkFileUnreadable(qint64 seq)
{
    // Shifted as in chunkFileMissing: seq 0 is shown as #1.
    const QString number = QString::number(seq + 1);
    return APIError(0, u"chunk_file_unreadable"_s,
                    T(u"이 컴퓨터에서 조각 "_s + number + u"번 파일을 읽지 못했습니다."_s,
                      u"Couldn't read chunk file #"_s + number + u" on this computer."_s));
}

// For putChunk, which knows the file's path but not its number. The code is the same as in the
// numbered form, so code comparisons treat both alike.
APIError chunkFileUnreadable()
{
    return APIError(0, u"chunk_file_unreadable"_s,
                    T(u"올릴 조각 파일을 읽지 못했습니다."_s, u"Couldn't read the chunk file to upload."_s));
}

} // namespace APIErrors

namespace {

// Headers that frame the message belong to the transport: it sends the file's exact
// length and never chunked encoding, to the host of the address.
bool isFramingHeader(const QByteArray &name)
{
    // Header names have no fixed case in HTTP, so "host" and "HOST" must match too.
    static const QByteArray names[] = {"Content-Length", "Transfer-Encoding", "Host", "Connection", "Expect"};
    for (const QByteArray &framing : names) {
        if (name.compare(framing, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

// UploadEngine calls this for as long as it has no server id stored, so a pass cut off before
// storing one sends the same client_id again on the next pass.
Result<Recording, APIError> NotesAPI::createRecording(const QString &clientId, const QString &kind,
                                                      const QString &startedAt, const std::optional<QString> &title,
                                                      const std::optional<QString> &folder,
                                                      const std::optional<QString> &context,
                                                      const CancelToken &cancel) const
{
    QJsonObject body{{u"client_id"_s, clientId}, {u"kind"_s, kind}, {u"started_at"_s, startedAt}};
    // Not trimmed: a title of spaces is the user's.
    if (title && !title->isEmpty())
        body.insert(u"title"_s, *title);
    // Empty optional fields are left out of the body, not sent as empty texts.
    if (folder && !folder->isEmpty())
        body.insert(u"folder"_s, *folder);
    if (context && !context->isEmpty())
        body.insert(u"context"_s, *context);
    return call<Recording>("POST", u"/v1/recordings"_s, body, std::nullopt, std::nullopt, cancel);
}

// The first step for a chunk. The seq goes into the path as it is, without the shift used in
// messages for the user.
Result<UploadTarget, APIError> NotesAPI::uploadURL(const QString &id, qint64 seq, const QString &contentType,
                                                   const CancelToken &cancel) const
{
    return call<UploadTarget>("POST", recordingPath(id, u"/chunks/"_s + QString::number(seq) + u"/upload-url"_s),
                              QJsonObject{{u"content_type"_s, contentType}}, std::nullopt, std::nullopt, cancel);
}

// Every check comes before the request is performed, so a refused target or file means that
// nothing was sent. Success means only that storage took the bytes; the server learns of it
// through chunkDone.
Result<void, APIError> NotesAPI::putChunk(const UploadTarget &target, const QString &file,
                                          std::optional<double> timeout, const CancelToken &cancel) const
{
    const std::optional<QUrl> url = ServerAddress::parse(target.url);
    if (!url)
        return APIErrors::badUploadURL();
    const QString scheme = url->scheme().toLower();
    // carriesSecrets below also accepts wss and ws, which are no use for this request, so other
    // schemes are turned away first.
    if (scheme != u"http"_s && scheme != u"https"_s)
        return APIErrors::badUploadURL();
    // The recording is as private as the token: plain http only on this computer.
    if (!ServerAddress::carriesSecrets(*url))
        return APIErrors::insecureUploadURL();

    HttpRequest request;
    request.url = *url;
    request.method = target.method.value_or(u"PUT"_s).toUtf8();
    request.timeout = timeout.value_or(defaultTimeout);
    request.bodyFile = file;
    // The address is the storage's own; a redirect would send the file somewhere the
    // server never named.
    request.followRedirects = false;
    // HTTP methods and header names share one token grammar, so the header check serves for the
    // method as well.
    if (!HttpClient::isHeaderName(request.method))
        return APIErrors::badUploadTarget();
    if (target.headers) {
        for (auto it = target.headers->cbegin(); it != target.headers->cend(); ++it) {
            const QByteArray name = it.key().toUtf8();
            const QByteArray value = it.value().toUtf8();
            // This comes before the framing test, so a malformed header refuses the upload even if
            // it would have been dropped.
            if (!HttpClient::isHeaderName(name) || !HttpClient::isHeaderValue(value))
                return APIErrors::badUploadTarget();
            // Framing headers are dropped without an error, and the remaining ones still go out.
            if (!isFramingHeader(name))
                request.headers.append({name, value});
        }
    }
    // Checked here so that an unreadable file is not reported as a lost connection.
    QFile check(file);
    // Size is not checked: UploadEngine sends an empty temporary file for a chunk without audio,
    // and that must pass.
    if (!QFileInfo(file).isFile() || !check.open(QIODevice::ReadOnly))
        return APIErrors::chunkFileUnreadable();
    check.close();

    // No token: the address carries its own authorisation, and the user's token must
    // never reach storage.
    const Result<HttpResponse, HttpFailure> answer = m_session->perform(request, cancel);
    // Cancelling keeps its own error because UploadEngine stops the whole run on it, while a lost
    // connection is recorded against the one recording.
    if (!answer)
        return answer.error().cancelled() ? APIErrors::cancelled() : APIErrors::connectionLost();
    // Redirects are not followed, so a status such as 302 counts as a failed upload.
    if (answer->status < 200 || answer->status > 299)
        return APIErrors::uploadFailed(answer->status);
    return {};
}

// The last step for a chunk, called only after putChunk succeeded. For a chunk without audio
// UploadEngine passes 0 bytes.
Result<void, APIError> NotesAPI::chunkDone(const QString &id, qint64 seq, qint64 bytes, qint64 durationMs,
                                           const CancelToken &cancel) const
{
    const Result<Empty, APIError> answer =
        call<Empty>("POST", recordingPath(id, u"/chunks/"_s + QString::number(seq) + u"/done"_s),
                    QJsonObject{{u"bytes"_s, bytes}, {u"duration_ms"_s, durationMs}}, std::nullopt, std::nullopt,
                    cancel);
    if (!answer)
        return answer.error();
    return {};
}

// The count covers all the recording's chunks, including those sent in earlier passes. If the
// server answers missing_chunks, UploadEngine sends the named ones again and calls this once more.
Result<Recording, APIError> NotesAPI::complete(const QString &id, qint64 chunkCount, const QString &endedAt,
                                               const QJsonArray &marks, const CancelToken &cancel) const
{
    const QJsonObject body{{u"chunk_count"_s, chunkCount}, {u"ended_at"_s, endedAt}, {u"marks"_s, marks}};
    return call<Recording>("POST", recordingPath(id, u"/complete"_s), body, std::nullopt, std::nullopt, cancel);
}
