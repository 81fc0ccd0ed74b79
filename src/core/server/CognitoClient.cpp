/*
 * Talks to a Cognito user pool over HTTP for the sign-in operations that AuthSession runs. Each
 * operation builds a JSON body and names an action; send() posts it to the one endpoint and turns
 * the outcome into a JSON object or an AuthError. Operations that yield tokens pass that object
 * through tokens(), the others use sendOnly() and keep just success or failure. The constructor
 * settles the endpoint once, and while it is empty every operation fails before anything is sent.
 */
#include "server/CognitoClient.h"

#include "text/Lang.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include "server/ServerAddress.h"

#include <cmath>

namespace {

// Also how AuthSession bounds a shared renewal, which it runs without a cancel token.
constexpr double requestTimeout = 30.0;
// Shorter because signing out waits for the revocation before it forgets the tokens.
constexpr double revokeTimeout = 8.0;

} // namespace

// Reports nothing on a bad region, client id or endpoint: m_endpoint stays empty, and send() turns
// that into badConfig on the first call.
CognitoClient::CognitoClient(QString region, QString clientId, std::shared_ptr<const HttpClient> session,
                             std::optional<QUrl> endpoint)
    : m_region(std::move(region)), m_clientId(std::move(clientId)), m_session(std::move(session))
{
    // Tests the members because the parameters have been moved from. A bad region is refused even
    // when a replacement endpoint would make the regional address unnecessary.
    if (!isValidRegion(m_region) || !isValidClientId(m_clientId))
        return;
    // The password travels to this address: a replacement must be secure or local too.
    if (endpoint && !ServerAddress::carriesSecrets(*endpoint))
        return;
    m_endpoint = endpoint ? *endpoint : regionalEndpoint(m_region);
}

// The region becomes part of a host name, so dots, slashes and capitals must not pass.
// "eu-central-1" and "us-gov-west-1" match; "us-east-10" fails because one digit is allowed, and
// "us-east-1.example" because of the rest.
bool CognitoClient::isValidRegion(const QString &region)
{
    // Anchored on the whole text: "$" alone would also accept a trailing line feed.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z]{2}(-gov)?-[a-z]+-[0-9]")));
    return pattern.match(region).hasMatch();
}

// ASCII letters and digits only, at least one, so an empty id is refused.
bool CognitoClient::isValidClientId(const QString &clientId)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]+")));
    return pattern.match(clientId).hasMatch();
}

// Checks the region itself, so a caller other than the constructor cannot build a host from
// unchecked text either; a bad region gives an empty URL.
QUrl CognitoClient::regionalEndpoint(const QString &region)
{
    if (!isValidRegion(region))
        return {};
    return QUrl(QStringLiteral("https://cognito-idp.") + region + QStringLiteral(".amazonaws.com/"));
}

// `refreshing` leaves the request unchanged; it only tells AuthError::from how to map a refusal.
Result<QJsonObject, AuthError> CognitoClient::send(const QString &action, const QJsonObject &body, bool refreshing,
                                                   double timeout, const CancelToken &cancel) const
{
    if (m_endpoint.isEmpty())
        return AuthError::badConfig();

    HttpRequest request;
    request.method = "POST";
    request.url = m_endpoint;
    request.timeout = timeout;
    request.setHeader("Content-Type", "application/x-amz-json-1.1");
    // The action travels in this header alone; method and URL are the same for all operations.
    request.setHeader("X-Amz-Target", "AWSCognitoIdentityProviderService." + action.toUtf8());
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);

    const auto result = m_session->perform(request, cancel);
    // Transport failures stay apart from refusals: AuthSession forgets tokens on notAuthorized
    // only, so losing the network during a renewal signs nobody out.
    if (!result)
        return result.error().cancelled() ? AuthError::cancelled() : AuthError::offline();
    const HttpResponse &response = result.value();

    // Any body that is not a JSON object (empty, HTML, a list) reads as an empty object.
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    const QJsonObject answer = doc.isObject() ? doc.object() : QJsonObject();
    // An unreadable body still counts as success here. sendOnly() needs nothing from it, and
    // tokens() fails on the missing access token.
    if (response.status >= 200 && response.status <= 299)
        return answer;

    // The type in the body wins; the header is read only when "__type" is absent or not a string.
    QString type;
    const QJsonValue typeValue = answer.value(QStringLiteral("__type"));
    if (typeValue.isString())
        type = typeValue.toString();
    else if (const QByteArray header = response.header("x-amzn-ErrorType"); !header.isNull())
        type = QString::fromUtf8(header);
    // Keeps what precedes the first colon: "NotAuthorizedException:details" gives
    // "NotAuthorizedException", and text without a colon stays whole.
    type = type.section(QLatin1Char(':'), 0, 0);
    return AuthError::from(type, refreshing);
}

// The lifetime is returned as a duration; AuthSession adds it to its own clock to get the expiry.
Result<CognitoClient::Tokens, AuthError> CognitoClient::tokens(const QJsonObject &answer, bool refreshing)
{
    const QJsonValue resultValue = answer.value(QStringLiteral("AuthenticationResult"));
    // A value that is not an object reads as an empty one, so the lookup below works before the
    // type is checked.
    const QJsonObject result = resultValue.toObject();
    const QJsonValue access = result.value(QStringLiteral("AccessToken"));
    if (!resultValue.isObject() || !access.isString()) {
        // The code is `other`, not notAuthorized, so a malformed renewal answer does not make
        // AuthSession drop the stored tokens.
        if (refreshing)
            return AuthError{AuthError::Code::other,
                             T(QStringLiteral("로그인이 만료됐습니다. 다시 로그인해 주세요."),
                               QStringLiteral("Your session expired. Please sign in again."))};
        return AuthError::other();
    }
    Tokens tokens;
    tokens.accessToken = access.toString();
    // Either token may be missing. After a renewal AuthSession then keeps the old one, while a
    // sign-in without a refresh token is an error there.
    if (const QJsonValue id = result.value(QStringLiteral("IdToken")); id.isString())
        tokens.idToken = id.toString();
    if (const QJsonValue refresh = result.value(QStringLiteral("RefreshToken")); refresh.isString())
        tokens.refreshToken = refresh.toString();
    // An integer number only: 300.5 or "300" give the default.
    const QJsonValue expires = result.value(QStringLiteral("ExpiresIn"));
    const double seconds = expires.toDouble();
    if (expires.isDouble() && seconds == double(qint64(seconds)) && std::abs(seconds) < 1e15)
        tokens.expiresIn = qint64(seconds);
    return tokens;
}

Result<void, AuthError> CognitoClient::sendOnly(const QString &action, const QJsonObject &body, double timeout,
                                                const CancelToken &cancel) const
{
    const auto result = send(action, body, false, timeout, cancel);
    if (!result)
        return result.error();
    return {};
}

// The address is sent twice, as the user name and as the "email" attribute. It goes out as given;
// AuthSession normalizes it first.
Result<void, AuthError> CognitoClient::signUp(const QString &email, const QString &password,
                                              const CancelToken &cancel) const
{
    const QJsonObject body{
        {QStringLiteral("ClientId"), m_clientId},
        {QStringLiteral("Username"), email},
        {QStringLiteral("Password"), password},
        {QStringLiteral("UserAttributes"),
         QJsonArray{QJsonObject{{QStringLiteral("Name"), QStringLiteral("email")}, {QStringLiteral("Value"), email}}}},
    };
    return sendOnly(QStringLiteral("SignUp"), body, requestTimeout, cancel);
}

// Yields no tokens, so AuthSession signs in separately afterwards.
Result<void, AuthError> CognitoClient::confirmSignUp(const QString &email, const QString &code,
                                                     const CancelToken &cancel) const
{
    const QJsonObject body{
        {QStringLiteral("ClientId"), m_clientId},
        {QStringLiteral("Username"), email},
        {QStringLiteral("ConfirmationCode"), code},
    };
    return sendOnly(QStringLiteral("ConfirmSignUp"), body, requestTimeout, cancel);
}

Result<void, AuthError> CognitoClient::resendCode(const QString &email, const CancelToken &cancel) const
{
    const QJsonObject body{{QStringLiteral("ClientId"), m_clientId}, {QStringLiteral("Username"), email}};
    return sendOnly(QStringLiteral("ResendConfirmationCode"), body, requestTimeout, cancel);
}

// This flow puts the password itself in the body, which is why the constructor restricts the
// endpoint. A successful answer that carries a challenge instead of tokens ends as an error in
// tokens().
Result<CognitoClient::Tokens, AuthError> CognitoClient::signIn(const QString &email, const QString &password,
                                                               const CancelToken &cancel) const
{
    const QJsonObject body{
        {QStringLiteral("AuthFlow"), QStringLiteral("USER_PASSWORD_AUTH")},
        {QStringLiteral("ClientId"), m_clientId},
        {QStringLiteral("AuthParameters"),
         QJsonObject{{QStringLiteral("USERNAME"), email}, {QStringLiteral("PASSWORD"), password}}},
    };
    const auto answer = send(QStringLiteral("InitiateAuth"), body, false, requestTimeout, cancel);
    if (!answer)
        return answer.error();
    return tokens(answer.value(), false);
}

// The answer may bring a replacement refresh token, which the caller must then use in place of the
// one passed in.
Result<CognitoClient::Tokens, AuthError> CognitoClient::refresh(const QString &refreshToken,
                                                                const CancelToken &cancel) const
{
    const QJsonObject body{{QStringLiteral("ClientId"), m_clientId}, {QStringLiteral("RefreshToken"), refreshToken}};
    const auto answer = send(QStringLiteral("GetTokensFromRefreshToken"), body, true, requestTimeout, cancel);
    if (!answer)
        return answer.error();
    return tokens(answer.value(), true);
}

Result<void, AuthError> CognitoClient::forgotPassword(const QString &email, const CancelToken &cancel) const
{
    const QJsonObject body{{QStringLiteral("ClientId"), m_clientId}, {QStringLiteral("Username"), email}};
    return sendOnly(QStringLiteral("ForgotPassword"), body, requestTimeout, cancel);
}

Result<void, AuthError> CognitoClient::confirmForgotPassword(const QString &email, const QString &code,
                                                             const QString &password, const CancelToken &cancel) const
{
    const QJsonObject body{
        {QStringLiteral("ClientId"), m_clientId},
        {QStringLiteral("Username"), email},
        {QStringLiteral("ConfirmationCode"), code},
        {QStringLiteral("Password"), password},
    };
    return sendOnly(QStringLiteral("ConfirmForgotPassword"), body, requestTimeout, cancel);
}

// Takes the refresh token, not the access token. Failures are returned as usual;
// AuthSession::signOut discards them.
Result<void, AuthError> CognitoClient::revoke(const QString &refreshToken, const CancelToken &cancel) const
{
    const QJsonObject body{{QStringLiteral("ClientId"), m_clientId}, {QStringLiteral("Token"), refreshToken}};
    return sendOnly(QStringLiteral("RevokeToken"), body, revokeTimeout, cancel);
}
