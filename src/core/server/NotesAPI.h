#pragma once

#include "records/APIError.h"
#include "records/AccountRecords.h"
#include "records/JsonReading.h"
#include "records/ParagraphRecords.h"
#include "server/AccessTokenProvider.h"
#include "server/CancelToken.h"
#include "server/HttpClient.h"
#include "server/Result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// The client of the program's own server. Every request to it goes through the
// request core `call`. Holds nothing that changes after construction, so any number
// of calls may run at once from any thread; each call blocks until it has its answer.
class NotesAPI
{
public:
    using BaseURL = std::function<QString()>; // called afresh for every request, from any thread

    // The response type of requests whose answer carries nothing: its body is never read.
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

    // The request core. `path` begins with "/" and carries its query, encoded by the
    // caller (ServerAddress::segment / queryValue). `raw` replaces a JSON `body`. The
    // idle timeout is 60 s unless `timeout` says otherwise. A 401 is retried once with
    // a renewed token. Errors: the token provider's, "bad_url", "insecure_url",
    // "offline", "cancelled", the server's code or "error", "bad_response",
    // "signed_out", and "decode_error" for an empty 2xx body that the type cannot
    // take as an empty object.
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

} // namespace APIErrors
