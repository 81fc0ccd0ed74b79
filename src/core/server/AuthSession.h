#pragma once

#include "base/CancelToken.h"
#include "base/Result.h"
#include "records/APIError.h"
#include "server/AccessTokenProvider.h"
#include "server/AuthConfig.h"
#include "server/AuthConfigCache.h"
#include "server/AuthError.h"
#include "server/CognitoClient.h"
#include "server/HttpClient.h"
#include "server/TokenStore.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUrl>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

// The account state of the current server.
struct AuthState
{
    enum class Kind {
        signedIn,  // tokens issued for this server (and its configuration, when known) are stored
        unknown,   // no configuration known and no tokens stored
        dev,       // the server's configuration is not a Cognito one: nobody signs in
        signedOut, // a Cognito configuration and no matching tokens
    };

    Kind kind = Kind::unknown;
    QString email; // only for signedIn

    static AuthState signedIn(const QString &email) { return {Kind::signedIn, email}; }
    static AuthState unknown() { return {Kind::unknown, {}}; }
    static AuthState dev() { return {Kind::dev, {}}; }
    static AuthState signedOut() { return {Kind::signedOut, {}}; }

    std::optional<QString> signedInEmail() const
    {
        return kind == Kind::signedIn ? std::optional<QString>(email) : std::nullopt;
    }
    bool operator==(const AuthState &) const = default;
};

// Knows whether a user is signed in to the current server: loads and caches the
// server's sign-in configuration, hands out access tokens (renewing them shortly
// before they expire, one renewal at a time), reacts to refused tokens and runs the
// sign-in operations against Cognito. The token provider of every server client.
//
// Tokens are bound to the server address they were issued for (and to its user
// pool): they are handed out for that address only, so a server whose configuration
// is unknown or fails to load never sees another server's token.
//
// Blocking and thread-safe: one operation changes the state at a time under one
// mutex, which is never held across a network or keyring wait; after each wait the
// state is read again. The tokens are read from the token store once (one read for
// all callers that arrive meanwhile) and then kept in memory: every change is made
// there under the mutex and written through to the store after it is released, in
// order. State changes are reported outside the mutex, in order, to the one subscriber.
class AuthSession final : public AccessTokenProvider
{
public:
    using BaseURL = std::function<QString()>; // from any thread
    using Clock = std::function<QDateTime()>; // from any thread
    using OnChange = std::function<void(const AuthState &)>;

    // Without a session the auth session makes its own with a 30 s idle timeout.
    // `cognitoEndpoint` replaces the regional Cognito address (tests only).
    // Touches neither network nor stores.
    AuthSession(QString deviceId, std::shared_ptr<TokenStore> store, std::shared_ptr<AuthConfigCache> cache,
                BaseURL baseURL, std::shared_ptr<const HttpClient> session = nullptr, Clock now = {},
                std::optional<QUrl> cognitoEndpoint = std::nullopt);

    QString deviceId() const { return m_deviceId; }

    // Replaces the subscriber; reports nothing by itself. The subscriber is called
    // from whichever thread made the change and must return at once without calling
    // into the session's waiting operations.
    void setOnChange(OnChange onChange);

    AuthState state();
    std::optional<QString> currentEmail();

    // Asks the server for its sign-in configuration (GET /v1/auth/config, 15 s) and
    // keeps it per server; a 404 means dev mode unless a configuration is cached.
    // Never fails: without an answer the cached configuration (or none) stays.
    AuthState loadConfig(const CancelToken &cancel = {});

    // Fails with "keyring_unavailable" when the tokens could not be read yet, and
    // with "offline" when `server` is no longer the current server (the address
    // changed while the caller built its request).
    Result<QString, APIError> accessToken(const QString &server, const CancelToken &cancel = {}) override;
    std::optional<QString> renew(const QString &rejected, const QString &server,
                                 const CancelToken &cancel = {}) override;
    // The same for whatever server is current.
    Result<QString, APIError> accessToken(const CancelToken &cancel = {});
    std::optional<QString> renew(const QString &rejected, const CancelToken &cancel = {});
    // Forgets the tokens only while they are still the refused ones.
    void rejectedTwice(const QString &rejected) override;

    Result<void, AuthError> signIn(const QString &email, const QString &password, const CancelToken &cancel = {});
    Result<void, AuthError> signUp(const QString &email, const QString &password, const CancelToken &cancel = {});
    // Confirms, then signs in with the password.
    Result<void, AuthError> confirmSignUp(const QString &email, const QString &code, const QString &password,
                                          const CancelToken &cancel = {});
    Result<void, AuthError> resendCode(const QString &email, const CancelToken &cancel = {});
    Result<void, AuthError> forgotPassword(const QString &email, const CancelToken &cancel = {});
    // Sets the new password, then signs in with it.
    Result<void, AuthError> confirmForgotPassword(const QString &email, const QString &code,
                                                  const QString &password, const CancelToken &cancel = {});
    // Revokes the refresh token (failures ignored) and forgets the tokens. Never fails.
    void signOut();

    // White space and line breaks removed from both ends, then lowercased.
    static QString normalize(const QString &email);

    // A token with this much time or less left is renewed before use.
    static constexpr qint64 refreshMargin = 300;
    static constexpr qint64 configRetrySeconds = 20;
    static constexpr double configTimeout = 15.0;
    static constexpr double sessionTimeout = 30.0;

    static APIError signedOutError();

private:
    using RefreshOutcome = Result<AuthTokens, AuthError>;

    // A Cognito client for the current configuration and the server it belongs to.
    struct Pool
    {
        CognitoClient client;
        QString server;
    };

    // All *Locked functions need m_mutex held.
    std::optional<AuthConfig> currentConfigLocked();
    // The tokens issued for the current server and, when known, its configuration.
    std::optional<AuthTokens> tokensForLocked(const std::optional<AuthConfig> &config) const;
    // Tokens not read (the store failed) count as none.
    AuthState stateLocked();
    // After the service refused to renew `refused`: forgets the tokens when they are
    // still those.
    void forgetRefusedLocked(const AuthTokens &refused);
    // Replaces the tokens in memory; writeTokens() then takes them to the store.
    void setTokensLocked(std::optional<AuthTokens> tokens);

    // Called with m_mutex held through `lock`: reads the tokens from the store unless
    // they are in memory already, without the lock, once for every caller that
    // arrives meanwhile. Returns with the lock held, and with the store's error when
    // the tokens are still unknown.
    std::optional<TokenStoreError> readTokens(std::unique_lock<std::mutex> &lock);
    // Without m_mutex: writes the latest tokens to the store until it holds them. A
    // caller that finds a write running leaves: that write takes its change along.
    void writeTokens();

    // Records the state and reports it when it changed; gives the state.
    AuthState emitState();
    // Renews `old` once for every caller that arrives while the renewal runs. Called
    // with m_mutex held through `lock`, under which the caller read `old`: reading the
    // tokens and joining or starting a renewal are one step, so a caller never renews
    // a refresh token that a renewal finishing meanwhile has replaced. Returns with
    // the lock released.
    RefreshOutcome refreshed(const AuthTokens &old, std::unique_lock<std::mutex> &lock);
    CognitoClient makeClient(const QString &region, const QString &clientId) const;
    Result<Pool, AuthError> cognito();

    const QString m_deviceId;
    const std::shared_ptr<TokenStore> m_store;
    const std::shared_ptr<AuthConfigCache> m_cache;
    const std::shared_ptr<const HttpClient> m_session;
    const BaseURL m_baseURL;
    const Clock m_now;
    const std::optional<QUrl> m_cognitoEndpoint;

    std::mutex m_mutex;
    std::optional<AuthConfig> m_config;
    QString m_configBase;
    // When each server was last asked for its configuration (absent: never).
    QHash<QString, QDateTime> m_lastConfigTry;
    std::optional<std::shared_future<RefreshOutcome>> m_refreshing;

    bool m_tokensRead = false; // m_tokens holds what the store holds (or will once written)
    std::optional<AuthTokens> m_tokens;
    std::optional<std::shared_future<TokenStore::Loaded>> m_reading;
    quint64 m_tokensVersion = 0; // counts the changes of m_tokens
    quint64 m_storedVersion = 0; // the change last written to the store
    bool m_writing = false;
    OnChange m_onChange;
    std::optional<AuthState> m_lastState;

    // Held while a state is recorded and reported, so that reports reach the
    // subscriber in the order the states were recorded. Taken before m_mutex.
    std::recursive_mutex m_reportMutex;
};
