#pragma once

#include "base/CancelToken.h"
#include "base/Result.h"
#include "server/AuthError.h"
#include "server/HttpClient.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

// Speaks to an Amazon Cognito user pool directly (JSON 1.1 over HTTPS, unsigned, no
// client secret). Immutable; any number of operations may run at once from any
// thread, each blocking until its own answer. Every refusal becomes an AuthError
// with a ready-to-show message; the service's own text is never shown.
class CognitoClient
{
public:
    struct Tokens
    {
        QString accessToken;
        std::optional<QString> idToken;
        std::optional<QString> refreshToken;
        qint64 expiresIn = 3600; // seconds

        bool operator==(const Tokens &) const = default;
    };

    // The endpoint is the service's regional address made from `region`. The region
    // and the client id come from the server, so they are checked before they name a
    // host: a region that is not of the form "ap-northeast-2" or a client id that is
    // not alphanumeric makes every operation fail at once, before anything is sent.
    // `endpoint` replaces the regional address (tests point it at a local fake).
    CognitoClient(QString region, QString clientId, std::shared_ptr<const HttpClient> session,
                  std::optional<QUrl> endpoint = std::nullopt);

    Result<void, AuthError> signUp(const QString &email, const QString &password, const CancelToken &cancel = {}) const;
    Result<void, AuthError> confirmSignUp(const QString &email, const QString &code, const CancelToken &cancel = {}) const;
    Result<void, AuthError> resendCode(const QString &email, const CancelToken &cancel = {}) const;
    Result<Tokens, AuthError> signIn(const QString &email, const QString &password, const CancelToken &cancel = {}) const;
    Result<Tokens, AuthError> refresh(const QString &refreshToken, const CancelToken &cancel = {}) const;
    Result<void, AuthError> forgotPassword(const QString &email, const CancelToken &cancel = {}) const;
    Result<void, AuthError> confirmForgotPassword(const QString &email, const QString &code, const QString &password,
                                                  const CancelToken &cancel = {}) const;
    Result<void, AuthError> revoke(const QString &refreshToken, const CancelToken &cancel = {}) const;

    QString region() const { return m_region; }
    QString clientId() const { return m_clientId; }
    // Empty when the region or client id was refused.
    QUrl endpoint() const { return m_endpoint; }

    static bool isValidRegion(const QString &region);
    static bool isValidClientId(const QString &clientId);
    // "https://cognito-idp." + region + ".amazonaws.com/"; empty for an invalid region.
    static QUrl regionalEndpoint(const QString &region);

private:
    Result<QJsonObject, AuthError> send(const QString &action, const QJsonObject &body, bool refreshing,
                                        double timeout, const CancelToken &cancel) const;
    static Result<Tokens, AuthError> tokens(const QJsonObject &answer, bool refreshing);
    Result<void, AuthError> sendOnly(const QString &action, const QJsonObject &body, double timeout,
                                     const CancelToken &cancel) const;

    QString m_region;
    QString m_clientId;
    std::shared_ptr<const HttpClient> m_session;
    QUrl m_endpoint;
};
