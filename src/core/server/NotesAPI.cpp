/*
 * Turns typed calls into HTTP exchanges with the server and reports failures as APIError values.
 * An endpoint hands its method, path and body to call, which runs exchange to get a 2xx answer and
 * then decodes it; exchange uses send once, or twice when a refused token could be renewed. Both
 * exchange and liveRequest parse and check the address before they ask for a token. For the live
 * socket only the request is built here, and renewAfterRejected later takes the refused token back
 * out of that request.
 */
#include "server/NotesAPI.h"

#include "server/ServerAddress.h"
#include "text/Lang.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace APIErrors {

// Status 0 stands for a failure with no HTTP answer behind it. The code is the same in both
// languages, so it can be compared while the message changes.
APIError badURL()
{
    return APIError(0, QStringLiteral("bad_url"),
                    T(QStringLiteral("서버 주소가 올바르지 않습니다."), QStringLiteral("The server address is invalid.")));
}

APIError insecureURL()
{
    return APIError(0, QStringLiteral("insecure_url"),
                    T(QStringLiteral("서버 주소가 보안 연결(https)이 아니어서 로그인 정보를 보내지 않았습니다. "
                                     "서버 주소를 https로 바꿔 주세요."),
                      QStringLiteral("The server address doesn't use a secure connection (https), so your sign-in "
                                     "wasn't sent. Change the server address to https.")));
}

APIError offline()
{
    return APIError(0, QStringLiteral("offline"),
                    T(QStringLiteral("서버에 연결하지 못했습니다. 서버 주소와 연결 상태를 확인해 주세요."),
                      QStringLiteral("Couldn't reach the server. Check the server address and your connection.")));
}

APIError cancelled()
{
    return APIError(0, QStringLiteral("cancelled"),
                    T(QStringLiteral("요청을 취소했습니다."), QStringLiteral("The request was cancelled.")));
}

// Carries 401 although it is made here: exchange returns it after the server has refused two
// tokens in a row.
APIError signedOut()
{
    return APIError(401, QStringLiteral("signed_out"),
                    T(QStringLiteral("로그인이 필요합니다. 로그인하면 올라갑니다."),
                      QStringLiteral("Sign in required. Uploads after you sign in.")));
}

APIError keyringUnavailable()
{
    return APIError(0, QStringLiteral("keyring_unavailable"),
                    T(QStringLiteral("키링에서 로그인 정보를 읽지 못했습니다. 잠시 뒤 다시 시도해 주세요."),
                      QStringLiteral("Couldn't read your sign-in from the keyring. Please try again in a moment.")));
}

} // namespace APIErrors

// m_session is never null after this, because a missing session is replaced. auth has no such
// default and must not be null, as requests call through it unchecked.
NotesAPI::NotesAPI(BaseURL baseURL, std::shared_ptr<AccessTokenProvider> auth,
                   std::shared_ptr<const HttpClient> session)
    : m_baseURL(std::move(baseURL)), m_auth(std::move(auth)),
      m_session(session ? std::move(session) : std::make_shared<const HttpClient>(sessionTimeout))
{
}

NotesAPI::NotesAPI(BaseURL baseURL, std::function<QString()> token, std::shared_ptr<const HttpClient> session)
    : NotesAPI(std::move(baseURL), std::make_shared<StaticToken>(std::move(token)), std::move(session))
{
}

APIError NotesAPI::badResponse(int status)
{
    return APIError(status, QStringLiteral("bad_response"),
                    T(QStringLiteral("서버의 답을 읽지 못했습니다."), QStringLiteral("Couldn't read the server response.")));
}

// Tells a plain confirmation from a stray page. The body 3 becomes [3], one element, and passes;
// 1,2 becomes [1,2], two elements, and fails; an HTML page is not JSON and fails in the parser.
bool NotesAPI::isEmptyOrJson(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return true;
    // QJsonDocument reads only objects and arrays at the top: wrapped in a list, any
    // single JSON value (a number, a text, null) reads as a list of one.
    QJsonParseError error;
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    return error.error == QJsonParseError::NoError && wrapped.isArray() && wrapped.array().size() == 1;
}

APIError NotesAPI::decodeError(int status, const DecodeError &error)
{
    return APIError(status, QStringLiteral("decode_error"), error.message());
}

// The request is taken by value, so the header set here stays out of the caller's copy, which can
// be sent again with another token. A response is passed on whatever its status, 401 and 500
// included; only a failure without one becomes cancelled or offline.
Result<HttpResponse, APIError> NotesAPI::send(HttpRequest request, const QString &token,
                                              const CancelToken &cancel) const
{
    request.setHeader("Authorization", "Bearer " + token.toUtf8());
    Result<HttpResponse, HttpFailure> result = m_session->perform(request, cancel);
    if (!result)
        return result.error().cancelled() ? APIErrors::cancelled() : APIErrors::offline();
    return std::move(result).value();
}

Result<NotesAPI::Answer, APIError> NotesAPI::exchange(const QByteArray &method, const QString &path,
                                                      const std::optional<QJsonObject> &body,
                                                      const std::optional<QByteArray> &raw,
                                                      std::optional<double> timeout, const CancelToken &cancel) const
{
    // Read once: the token is asked for the server the request goes to.
    const QString server = ServerAddress::trimmed(m_baseURL());
    const std::optional<QUrl> url = ServerAddress::parse(server + path);
    if (!url)
        return APIErrors::badURL();
    // Checked before the token is fetched: a token never goes out unprotected.
    if (!ServerAddress::carriesSecrets(*url))
        return APIErrors::insecureURL();

    HttpRequest request;
    request.method = method;
    request.url = *url;
    request.timeout = timeout.value_or(defaultTimeout);
    // Tested by presence, not content: an empty object still goes out as {} with its content type,
    // while none adds neither.
    if (body) {
        request.setHeader("Content-Type", "application/json");
        request.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    if (raw) {
        request.setHeader("Content-Type", "application/octet-stream");
        request.body = *raw;
    }

    const Result<QString, APIError> token = m_auth->accessToken(server, cancel);
    if (!token)
        return token.error();
    Result<HttpResponse, APIError> response = send(request, token.value(), cancel);
    if (!response)
        return response.error();

    // When the provider has no new token, this first 401 falls through and is mapped like other
    // failed answers. When it has one, the second answer takes the place of the first: 401 then
    // 200 ends as a success, 401 then 404 as that 404.
    if (response->status == 401) {
        const std::optional<QString> renewed = m_auth->renew(token.value(), server, cancel);
        if (renewed) {
            response = send(request, *renewed, cancel);
            if (!response)
                return response.error();
            // The provider learns which renewed token was refused, and no third attempt follows,
            // so repeated refusals can't cause a loop.
            if (response->status == 401) {
                m_auth->rejectedTwice(*renewed);
                return APIErrors::signedOut();
            }
        }
    }

    // Read after the retry, so it belongs to the last answer. 204 gives an Answer; 304 is outside
    // the range and becomes an error.
    const int status = response->status;
    if (status >= 200 && status <= 299)
        return Answer{status, response->body};
    return APIError::fromFailedAnswer(status, response->body);
}

Result<Me, APIError> NotesAPI::me(const CancelToken &cancel) const
{
    return call<Me>("GET", QStringLiteral("/v1/me"), std::nullopt, std::nullopt, std::nullopt, cancel);
}

Result<ParagraphTranslation, APIError> NotesAPI::translateParagraph(const QString &text, const QString &target,
                                                                    const QString &kind,
                                                                    const std::optional<QString> &previous,
                                                                    const CancelToken &cancel) const
{
    QJsonObject body{{QStringLiteral("text"), text}, {QStringLiteral("target"), target}, {QStringLiteral("kind"), kind}};
    if (previous && !previous->isEmpty())
        body.insert(QStringLiteral("previous"), *previous);
    return call<ParagraphTranslation>("POST", QStringLiteral("/v1/live/paragraphs/translate"), body, std::nullopt,
                                      defaultTimeout, cancel);
}

Result<QNetworkRequest, APIError> NotesAPI::liveRequest(const QString &language, qint64 offsetMs,
                                                        const CancelToken &cancel) const
{
    const QString server = ServerAddress::trimmed(m_baseURL());
    const std::optional<QUrl> url = ServerAddress::parse(ServerAddress::liveURL(server, language, offsetMs));
    if (!url)
        return APIErrors::badURL();
    // Live audio and the token travel together: only over wss, or ws on this computer.
    if (!ServerAddress::carriesSecrets(*url))
        return APIErrors::insecureURL();
    const Result<QString, APIError> token = m_auth->accessToken(server, cancel);
    if (!token)
        return token.error();
    QNetworkRequest request(*url);
    // Qt takes whole milliseconds here: 60.0 s becomes 60000.
    request.setTransferTimeout(int(defaultTimeout * 1000));
    request.setRawHeader("Authorization", "Bearer " + token.value().toUtf8());
    return request;
}

// The token is read from the refused request and not asked of m_auth, which may hold a newer one
// by now, so renew learns exactly which token failed. Without a Bearer header no renewal is tried.
bool NotesAPI::renewAfterRejected(const QNetworkRequest &refused, const CancelToken &cancel) const
{
    if (!refused.hasRawHeader("Authorization"))
        return false;
    const QByteArray value = refused.rawHeader("Authorization");
    // The prefix is 7 bytes long with its space, so mid(7) of "Bearer abc" leaves "abc".
    if (!value.startsWith("Bearer "))
        return false;
    // The renewed token is not sent from here: the reconnect asks for it again.
    return m_auth->renew(QString::fromUtf8(value.mid(7)), ServerAddress::trimmed(m_baseURL()), cancel).has_value();
}
