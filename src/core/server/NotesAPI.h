#pragma once

#include "base/CancelToken.h"
#include "base/Result.h"
#include "records/APIError.h"
#include "records/AccountRecords.h"
#include "records/DocumentRecords.h"
#include "records/JsonReading.h"
#include "records/LibraryRecords.h"
#include "records/NameRecords.h"
#include "records/ParagraphRecords.h"
#include "records/TemplateRecords.h"
#include "records/TranscriptRecords.h"
#include "server/AccessTokenProvider.h"
#include "server/HttpClient.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// The client of the program's own server. Every request to it goes through the
// request core `call`, except the chunk upload, which goes to the storage address
// the server names. Holds nothing that changes after construction, so any number
// of calls may run at once from any thread; each call blocks until it has its answer.
//
// Endpoint methods build the method, path, query, body and time limit and hand
// them to `call` once; they retry nothing and keep nothing. Ids from the server go
// into paths as one percent-encoded segment each, so an id can never reach another
// path; query items are percent-encoded ("+" as %2B). Their errors are call's.
// Endpoints are defined by family in NotesApi<Family>.cpp.
class NotesAPI
{
public:
    using BaseURL = std::function<QString()>; // called afresh for every request, from any thread

    // The response type of requests whose answer carries nothing: its body must be
    // empty (or only white space) or one JSON value, whose content is not read.
    struct Empty
    {
    };

    // Without a session the client makes its own, with a 120 s idle timeout.
    NotesAPI(BaseURL baseURL, std::shared_ptr<AccessTokenProvider> auth,
             std::shared_ptr<const HttpClient> session = nullptr);
    // A fixed token source (StaticToken): a 401 is never retried.
    NotesAPI(BaseURL baseURL, std::function<QString()> token, std::shared_ptr<const HttpClient> session = nullptr);

    // GET /v1/me.
    Result<Me, APIError> me(const CancelToken &cancel = {}) const;
    // POST /v1/live/paragraphs/translate; "previous" is sent only when present and not empty.
    Result<ParagraphTranslation, APIError> translateParagraph(const QString &text, const QString &target,
                                                              const QString &kind,
                                                              const std::optional<QString> &previous,
                                                              const CancelToken &cancel = {}) const;
    // The authorised request that opens the live-transcription socket; nothing is sent.
    Result<QNetworkRequest, APIError> liveRequest(const QString &language, qint64 offsetMs,
                                                  const CancelToken &cancel = {}) const;
    // After the server refused such a socket: whether a renewed token is available,
    // so that reconnecting at once makes sense. Never fails.
    bool renewAfterRejected(const QNetworkRequest &refused, const CancelToken &cancel = {}) const;

    // Account, vocabulary and templates (NotesApiAccount.cpp).
    // POST /v1/me/consent {"processing", "overseas"}.
    Result<Me, APIError> consent(bool processing, bool overseas, const CancelToken &cancel = {}) const;
    // PATCH /v1/me {"doc_language"}, also when empty.
    Result<Me, APIError> setDocLanguage(const QString &code, const CancelToken &cancel = {}) const;
    // PUT /v1/me/vocabulary {"terms"}: the whole list, in order, also when empty.
    Result<Me, APIError> setVocabulary(const QStringList &terms, const CancelToken &cancel = {}) const;
    // GET /v1/templates.
    Result<QList<TemplateInfo>, APIError> templates(const CancelToken &cancel = {}) const;
    // POST /v1/templates with the template body (never its id or scope).
    Result<TemplateInfo, APIError> createTemplate(const TemplateInfo &info, const CancelToken &cancel = {}) const;
    // PATCH /v1/templates/{info.id} with the template body.
    Result<TemplateInfo, APIError> updateTemplate(const TemplateInfo &info, const CancelToken &cancel = {}) const;
    // DELETE /v1/templates/{id}; any 2xx answer.
    Result<void, APIError> deleteTemplate(const QString &id, const CancelToken &cancel = {}) const;

    // The notes library and to-dos (NotesApiRecordings.cpp). Ids are server ids.
    // GET /v1/recordings[?q=…][&folder=…]: each item only when present and not empty.
    Result<QList<Recording>, APIError> recordings(const std::optional<QString> &q,
                                                  const std::optional<QString> &folder,
                                                  const CancelToken &cancel = {}) const;
    // The same list with the answer's body as it came. When the body is `previous`
    // byte for byte (an unchanged list, the poll's usual answer) nothing is decoded
    // and `recordings` is empty: the caller still has that list.
    struct RecordingsAnswer
    {
        QByteArray body;
        std::optional<QList<Recording>> recordings;
    };
    Result<RecordingsAnswer, APIError> recordingsSince(const std::optional<QString> &q,
                                                       const std::optional<QString> &folder, const QByteArray &previous,
                                                       const CancelToken &cancel = {}) const;
    // GET /v1/folders.
    Result<QList<FolderInfo>, APIError> folders(const CancelToken &cancel = {}) const;
    // GET /v1/recordings/{id}.
    Result<Recording, APIError> recording(const QString &id, const CancelToken &cancel = {}) const;
    // PATCH /v1/recordings/{id}: one key per change ("title", "folder", "context",
    // "memo"); none is sent as JSON null and clears the field.
    Result<Recording, APIError> patchRecording(const QString &id, const QMap<QString, std::optional<QString>> &changes,
                                               const CancelToken &cancel = {}) const;
    // DELETE /v1/recordings/{id}; any 2xx answer.
    Result<void, APIError> deleteRecording(const QString &id, const CancelToken &cancel = {}) const;
    // POST /v1/recordings/{id}/retry {}.
    Result<Recording, APIError> retry(const QString &id, const CancelToken &cancel = {}) const;
    // GET /v1/recordings/{id}/marks.
    Result<QList<Mark>, APIError> marks(const QString &id, const CancelToken &cancel = {}) const;
    // GET /v1/recordings/{id}/audio.
    Result<AudioLink, APIError> audio(const QString &id, const CancelToken &cancel = {}) const;
    // GET /v1/todos?status=…, the item always, also with an empty filter.
    Result<QList<Todo>, APIError> todos(const QString &status, const CancelToken &cancel = {}) const;
    // PATCH /v1/todos/{id} {"status"}.
    Result<EditResult, APIError> setTodo(const QString &id, const QString &status,
                                         const CancelToken &cancel = {}) const;

    // Document and transcript of one recording (NotesApiDocuments.cpp).
    // GET …/document, …/transcript.
    Result<NoteDocument, APIError> document(const QString &id, const CancelToken &cancel = {}) const;
    Result<Transcript, APIError> transcript(const QString &id, const CancelToken &cancel = {}) const;
    // GET …/documents/preview?template_id=….
    Result<TemplatePreview, APIError> templatePreview(const QString &id, const QString &templateId,
                                                      const CancelToken &cancel = {}) const;
    // POST …/documents {"template_id"}.
    Result<Recording, APIError> regenerate(const QString &id, const QString &templateId,
                                           const CancelToken &cancel = {}) const;
    // PATCH …/items/{itemId}: "text" when given (also empty); "fields" when it has a
    // key: each field change (none as JSON null) and "cells" when cells are given;
    // "confirm": true only when set. Nothing to send gives {}.
    Result<EditResult, APIError> editItem(const QString &id, const QString &itemId, const std::optional<QString> &text,
                                          const QMap<QString, std::optional<QString>> &fields,
                                          const std::optional<QStringList> &cells, bool confirm,
                                          const CancelToken &cancel = {}) const;
    // DELETE …/items/{itemId}.
    Result<EditResult, APIError> deleteItem(const QString &id, const QString &itemId,
                                            const CancelToken &cancel = {}) const;
    // POST …/speakers/rename {"speaker_id", "name", "scope"[, "segment_idx"]}.
    Result<EditResult, APIError> renameSpeaker(const QString &id, const QString &speakerId, const QString &name,
                                               const QString &scope, std::optional<qint64> segmentIdx,
                                               const CancelToken &cancel = {}) const;
    // PATCH …/segments/{idx} {"text"}.
    Result<EditResult, APIError> editSegment(const QString &id, qint64 idx, const QString &text,
                                             const CancelToken &cancel = {}) const;
    // POST …/replace {"find", "replace"}.
    Result<EditResult, APIError> replace(const QString &id, const QString &find, const QString &with,
                                         const CancelToken &cancel = {}) const;
    // POST …/undo {}.
    Result<EditResult, APIError> undo(const QString &id, const CancelToken &cancel = {}) const;
    // POST …/names {}, 150 s.
    Result<NameCheck, APIError> checkNames(const QString &id, const CancelToken &cancel = {}) const;
    // POST …/ask {"question"}.
    Result<AskAnswer, APIError> ask(const QString &id, const QString &question, const CancelToken &cancel = {}) const;

    // Live paragraphs (NotesApiLive.cpp).
    // POST /v1/live/paragraphs/summary {"text", "kind"}, both always.
    Result<ParagraphSummary, APIError> paragraphSummary(const QString &text, const QString &kind,
                                                        const CancelToken &cancel = {}) const;
    // POST /v1/live/paragraphs/transcribe?language=…&sample_rate=16000 with the PCM
    // bytes as they are (application/octet-stream), 150 s.
    Result<RefinedParagraph, APIError> refineParagraph(const QByteArray &pcm, const QString &language,
                                                       const CancelToken &cancel = {}) const;

    // Chunk upload (NotesApiUpload.cpp).
    // POST /v1/recordings {"client_id", "kind", "started_at"[, "title"][, "folder"]
    // [, "context"]}: the last three only when present and not empty.
    Result<Recording, APIError> createRecording(const QString &clientId, const QString &kind,
                                                const QString &startedAt, const std::optional<QString> &title,
                                                const std::optional<QString> &folder,
                                                const std::optional<QString> &context,
                                                const CancelToken &cancel = {}) const;
    // POST /v1/recordings/{id}/chunks/{seq}/upload-url {"content_type"}.
    Result<UploadTarget, APIError> uploadURL(const QString &id, qint64 seq, const QString &contentType,
                                             const CancelToken &cancel = {}) const;
    // Sends the file to the target: its method (else PUT), its headers and nothing
    // else (no token), the body streamed from disk with its exact length, no
    // redirect followed. Errors: "bad_upload_url" (not an absolute http(s) address),
    // "bad_upload_target" (a method or header that cannot be sent as it is),
    // "chunk_file_unreadable", "upload_failed" with the storage's status (any answer
    // outside 200..299), "connection_lost" (the transfer broke off or idled past
    // `timeout`), "cancelled".
    Result<void, APIError> putChunk(const UploadTarget &target, const QString &file,
                                    std::optional<double> timeout = std::nullopt,
                                    const CancelToken &cancel = {}) const;
    // POST /v1/recordings/{id}/chunks/{seq}/done {"bytes", "duration_ms"}; any 2xx answer.
    Result<void, APIError> chunkDone(const QString &id, qint64 seq, qint64 bytes, qint64 durationMs,
                                     const CancelToken &cancel = {}) const;
    // POST /v1/recordings/{id}/complete {"chunk_count", "ended_at", "marks"}; each
    // mark {"kind", "at_ms"[, "text"]}.
    Result<Recording, APIError> complete(const QString &id, qint64 chunkCount, const QString &endedAt,
                                         const QJsonArray &marks, const CancelToken &cancel = {}) const;

    // The request core. `path` begins with "/" and carries its query, encoded by the
    // caller (ServerAddress::segment / queryValue). `raw` replaces a JSON `body`. The
    // idle timeout is 60 s unless `timeout` says otherwise. A 401 is retried once with
    // a renewed token. Errors: the token provider's, "bad_url", "insecure_url",
    // "offline", "cancelled", the server's code or "error", "bad_response",
    // "signed_out", and "decode_error" for an empty 2xx body that the type cannot
    // take as an empty object. "bad_response" also for an Empty answer whose body is
    // neither empty nor JSON.
    template <typename T>
    Result<T, APIError> call(const QByteArray &method, const QString &path,
                             const std::optional<QJsonObject> &body = std::nullopt,
                             const std::optional<QByteArray> &raw = std::nullopt,
                             std::optional<double> timeout = std::nullopt, const CancelToken &cancel = {}) const
    {
        const Result<Answer, APIError> answer = exchange(method, path, body, raw, timeout, cancel);
        if (!answer)
            return answer.error();
        if constexpr (std::is_same_v<T, Empty>) {
            // Nothing is read, but the answer must be the server's: a page that a
            // captive portal answers with is not a confirmation.
            if (!isEmptyOrJson(answer->body))
                return badResponse(answer->status);
            return Empty{};
        } else {
            const int status = answer->status;
            if (answer->body.isEmpty()) {
                Decoded<T> decoded = Json::decode<T>(QByteArrayLiteral("{}"));
                if (!decoded)
                    return decodeError(status, decoded.error());
                return std::move(decoded).value();
            }
            Decoded<T> decoded = Json::decode<T>(answer->body);
            if (!decoded)
                return badResponse(status);
            return std::move(decoded).value();
        }
    }

    static constexpr double defaultTimeout = 60.0;
    static constexpr double sessionTimeout = 120.0;

private:
    struct Answer
    {
        int status = 0;
        QByteArray body;
    };

    // Builds and sends the request, renews once after a 401, and maps every answer
    // outside 200..299 to its error. Gives the 2xx answer.
    Result<Answer, APIError> exchange(const QByteArray &method, const QString &path,
                                      const std::optional<QJsonObject> &body, const std::optional<QByteArray> &raw,
                                      std::optional<double> timeout, const CancelToken &cancel) const;
    Result<HttpResponse, APIError> send(HttpRequest request, const QString &token, const CancelToken &cancel) const;

    // "/v1/recordings/" + the id as one segment + `tail`.
    static QString recordingPath(const QString &id, const QString &tail = {});
    // The JSON body of a template: kind, name, context when not empty, sections.
    static QJsonObject templateBody(const TemplateInfo &info);

    static bool isEmptyOrJson(const QByteArray &body);
    static APIError badResponse(int status);
    static APIError decodeError(int status, const DecodeError &error);

    BaseURL m_baseURL;
    std::shared_ptr<AccessTokenProvider> m_auth;
    std::shared_ptr<const HttpClient> m_session;
};

// The errors the server clients make themselves, in the UI language of the moment.
namespace APIErrors {

APIError badURL();
// A plain-http address that is not on this computer would carry the token unprotected.
APIError insecureURL();
APIError offline();
APIError cancelled();
APIError signedOut();
// The token store (the keyring) could not be read, or did not answer in time.
APIError keyringUnavailable();
// The upload's own failures.
APIError badUploadURL();
// A plain-http storage address that is not on this computer would carry the audio unprotected.
APIError insecureUploadURL();
APIError badUploadTarget();
APIError uploadFailed(int status);
APIError connectionLost();
APIError chunkFileMissing(qint64 seq);
APIError chunkFileUnreadable(qint64 seq);
APIError chunkFileUnreadable();

} // namespace APIErrors
