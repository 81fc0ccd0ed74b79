#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// A server's sign-in configuration. Its JSON keys are the field names themselves
// (no snake_case conversion), both in the server's answer and in the cached copy.
struct AuthConfig
{
    QString provider;
    std::optional<QString> region;
    std::optional<QString> userPoolId;
    std::optional<QString> clientId;

    // Development mode: no accounts, every request carries "dev:" + the device id.
    static AuthConfig dev();

    // Provider exactly "cognito" with a non-empty region and client id.
    bool isCognito() const;

    // "provider" must be a text; the others may be missing or null, never another type.
    static std::optional<AuthConfig> fromJson(const QByteArray &json);
    QByteArray toJson() const;

    bool operator==(const AuthConfig &) const = default;
};

// The signed-in account's tokens, stored as one JSON object. `expiresAt` is written
// as seconds since 2001-01-01 00:00:00 UTC with its fraction.
struct AuthTokens
{
    QString email;
    QString accessToken;
    std::optional<QString> idToken;
    QString refreshToken;
    QDateTime expiresAt;
    QString region;
    QString clientId;
    // The trimmed base address of the server whose configuration the tokens were
    // issued under; they are never sent to another. Empty in records written before
    // tokens were bound to a server: such tokens belong to no server.
    QString server;

    // Every key but "idToken" and "server" is required; a wrong type (null aside for
    // those two) makes the record unreadable.
    static std::optional<AuthTokens> fromJson(const QByteArray &json);
    QByteArray toJson() const;

    bool operator==(const AuthTokens &) const = default;
};
