#include "server/AuthSession.h"

#include "server/NotesAPI.h"
#include "server/ServerAddress.h"

AuthSession::AuthSession(QString deviceId, std::shared_ptr<TokenStore> store, std::shared_ptr<AuthConfigCache> cache,
                         BaseURL baseURL, std::shared_ptr<const HttpClient> session, Clock now,
                         std::optional<QUrl> cognitoEndpoint)
    : m_deviceId(std::move(deviceId)), m_store(std::move(store)), m_cache(std::move(cache)),
      m_session(session ? std::move(session) : std::make_shared<const HttpClient>(sessionTimeout)),
      m_baseURL(std::move(baseURL)), m_now(now ? std::move(now) : Clock(&QDateTime::currentDateTimeUtc)),
      m_cognitoEndpoint(std::move(cognitoEndpoint))
{
}

APIError AuthSession::signedOutError()
{
    return APIErrors::signedOut();
}

QString AuthSession::normalize(const QString &email)
{
    return AuthInput::normalizeEmail(email);
}

void AuthSession::setOnChange(OnChange onChange)
{
    std::lock_guard lock(m_mutex);
    m_onChange = std::move(onChange);
}

std::optional<AuthConfig> AuthSession::currentConfigLocked()
{
    const QString base = ServerAddress::trimmed(m_baseURL());
    if (base != m_configBase) {
        m_config = m_cache->load(base);
        m_configBase = base;
    }
    return m_config;
}

std::optional<AuthTokens> AuthSession::tokensForLocked(const std::optional<AuthConfig> &config)
{
    std::optional<AuthTokens> tokens = m_store->load();
    if (!tokens || !config || !config->isCognito())
        return tokens;
    // Tokens of another user pool are ignored, never removed: they count again when
    // the server that issued them comes back.
    if (config->clientId != tokens->clientId || config->region != tokens->region)
        return std::nullopt;
    return tokens;
}

AuthState AuthSession::stateLocked()
{
    const std::optional<AuthConfig> config = currentConfigLocked();
    if (config && !config->isCognito())
        return AuthState::dev();
    const std::optional<AuthTokens> tokens = tokensForLocked(config);
    if (!tokens)
        return config ? AuthState::signedOut() : AuthState::unknown();
    return AuthState::signedIn(tokens->email);
}

AuthState AuthSession::state()
{
    std::lock_guard lock(m_mutex);
    return stateLocked();
}

std::optional<QString> AuthSession::currentEmail()
{
    return state().signedInEmail();
}

AuthState AuthSession::emitState()
{
    std::lock_guard order(m_reportMutex);
    AuthState state;
    OnChange onChange;
    {
        std::lock_guard lock(m_mutex);
        state = stateLocked();
        if (m_lastState && *m_lastState == state)
            return state;
        m_lastState = state;
        onChange = m_onChange;
    }
    if (onChange)
        onChange(state);
    return state;
}

AuthState AuthSession::loadConfig(const CancelToken &cancel)
{
    // The base read here names the server for the whole load, even if it changes
    // while the request runs.
    const QString base = ServerAddress::trimmed(m_baseURL());
    {
        std::lock_guard lock(m_mutex);
        m_lastConfigTry = m_now();
    }

    std::optional<AuthConfig> candidate;
    const std::optional<QUrl> url = ServerAddress::parse(base + QStringLiteral("/v1/auth/config"));
    // The configuration decides where passwords go, so it is taken only from a
    // secure or local server, like the tokens.
    if (url && ServerAddress::carriesSecrets(*url)) {
        HttpRequest request;
        request.url = *url;
        request.timeout = configTimeout;
        const Result<HttpResponse, HttpFailure> response = m_session->perform(request, cancel);
        if (response) {
            const int status = response->status;
            if (status >= 200 && status <= 299) {
                candidate = AuthConfig::fromJson(response->body);
            } else if (status == 404) {
                std::lock_guard lock(m_mutex);
                candidate = m_cache->load(base).value_or(AuthConfig::dev());
            }
        }
    }

    {
        std::lock_guard lock(m_mutex);
        m_configBase = base;
        if (candidate) {
            m_config = candidate;
            m_cache->save(*candidate, base);
        } else {
            m_config = m_cache->load(base);
        }
    }
    return emitState();
}

CognitoClient AuthSession::makeClient(const QString &region, const QString &clientId) const
{
    return CognitoClient(region, clientId, m_session, m_cognitoEndpoint);
}

AuthSession::RefreshOutcome AuthSession::refreshed(const AuthTokens &old, std::unique_lock<std::mutex> &lock)
{
    Q_ASSERT(lock.owns_lock());
    if (m_refreshing) {
        const std::shared_future<RefreshOutcome> running = *m_refreshing;
        lock.unlock();
        return running.get();
    }
    std::promise<RefreshOutcome> promise;
    m_refreshing = promise.get_future().share();
    lock.unlock();

    // The renewal runs on the thread that started it, without that caller's cancel
    // token: every caller that shares it must get its outcome. It is bounded by the
    // Cognito request timeout.
    const CognitoClient client = makeClient(old.region, old.clientId);
    const Result<CognitoClient::Tokens, AuthError> answer = client.refresh(old.refreshToken);
    std::optional<RefreshOutcome> outcome;
    if (answer) {
        AuthTokens renewed = old;
        renewed.accessToken = answer->accessToken;
        if (answer->idToken)
            renewed.idToken = answer->idToken;
        if (answer->refreshToken && !answer->refreshToken->isEmpty())
            renewed.refreshToken = *answer->refreshToken;
        renewed.expiresAt = m_now().addSecs(answer->expiresIn);
        outcome.emplace(renewed);
    } else {
        outcome.emplace(answer.error());
    }

    lock.lock();
    if (outcome->ok()) {
        // Saved only while the stored tokens are still the ones renewed: the user may
        // have signed out, or in as someone else, meanwhile.
        const std::optional<AuthTokens> current = m_store->load();
        if (current && current->refreshToken == old.refreshToken)
            m_store->save(outcome->value());
    }
    m_refreshing.reset();
    lock.unlock();
    promise.set_value(*outcome);
    return *outcome;
}

void AuthSession::forgetRefusedLocked(const AuthTokens &refused)
{
    // Only the refused tokens go: a sign-in made while their renewal ran stays.
    const std::optional<AuthTokens> current = m_store->load();
    if (current && current->refreshToken == refused.refreshToken)
        m_store->clear();
}

Result<QString, APIError> AuthSession::accessToken(const CancelToken &cancel)
{
    bool askServer = false;
    {
        std::lock_guard lock(m_mutex);
        const QDateTime now = m_now();
        askServer = !currentConfigLocked() && (!m_lastConfigTry || now > m_lastConfigTry->addSecs(configRetrySeconds));
        // Claimed in the same step as the decision, so callers arriving together send
        // one request between them; loadConfig records its own start again.
        if (askServer)
            m_lastConfigTry = now;
    }
    if (askServer)
        loadConfig(cancel);

    std::unique_lock lock(m_mutex);
    const std::optional<AuthConfig> config = currentConfigLocked();
    if (config && !config->isCognito())
        return QStringLiteral("dev:") + m_deviceId;
    const std::optional<AuthTokens> found = tokensForLocked(config);
    if (!found)
        return config ? signedOutError() : APIErrors::offline();
    if (found->expiresAt > m_now().addSecs(refreshMargin))
        return found->accessToken;
    const AuthTokens tokens = *found;

    const RefreshOutcome outcome = refreshed(tokens, lock);
    if (outcome)
        return outcome.value().accessToken;
    if (outcome.error().code == AuthError::Code::notAuthorized) {
        lock.lock();
        forgetRefusedLocked(tokens);
        lock.unlock();
        emitState();
        return signedOutError();
    }
    if (tokens.expiresAt > m_now())
        return tokens.accessToken;
    return APIErrors::offline();
}

std::optional<QString> AuthSession::renew(const QString &rejected, const CancelToken &)
{
    std::unique_lock lock(m_mutex);
    const std::optional<AuthConfig> config = currentConfigLocked();
    if (config && !config->isCognito())
        return std::nullopt;
    const std::optional<AuthTokens> found = tokensForLocked(config);
    if (!found)
        return std::nullopt;
    if (found->accessToken != rejected)
        return found->accessToken; // renewed meanwhile
    const AuthTokens tokens = *found;

    const RefreshOutcome outcome = refreshed(tokens, lock);
    if (outcome)
        return outcome.value().accessToken;
    if (outcome.error().code == AuthError::Code::notAuthorized) {
        lock.lock();
        forgetRefusedLocked(tokens);
        lock.unlock();
        emitState();
    }
    return std::nullopt;
}

void AuthSession::rejectedTwice()
{
    {
        std::lock_guard lock(m_mutex);
        const std::optional<AuthConfig> config = currentConfigLocked();
        if (config && !config->isCognito())
            return;
        if (!m_store->load())
            return;
        m_store->clear();
    }
    emitState();
}

Result<CognitoClient, AuthError> AuthSession::cognito()
{
    std::lock_guard lock(m_mutex);
    const std::optional<AuthConfig> config = currentConfigLocked();
    if (!config || !config->isCognito())
        return AuthError::offline();
    return makeClient(*config->region, *config->clientId);
}

Result<void, AuthError> AuthSession::signIn(const QString &email, const QString &password, const CancelToken &cancel)
{
    const Result<CognitoClient, AuthError> client = cognito();
    if (!client)
        return client.error();
    const QString normalized = normalize(email);
    const Result<CognitoClient::Tokens, AuthError> answer = client->signIn(normalized, password, cancel);
    if (!answer)
        return answer.error();
    if (!answer->refreshToken)
        return AuthError::other();
    const AuthTokens tokens{normalized,
                            answer->accessToken,
                            answer->idToken,
                            *answer->refreshToken,
                            m_now().addSecs(answer->expiresIn),
                            client->region(),
                            client->clientId()};
    {
        std::lock_guard lock(m_mutex);
        m_store->save(tokens);
    }
    emitState();
    return {};
}

Result<void, AuthError> AuthSession::signUp(const QString &email, const QString &password, const CancelToken &cancel)
{
    const Result<CognitoClient, AuthError> client = cognito();
    if (!client)
        return client.error();
    return client->signUp(normalize(email), password, cancel);
}

Result<void, AuthError> AuthSession::confirmSignUp(const QString &email, const QString &code,
                                                   const QString &password, const CancelToken &cancel)
{
    const Result<CognitoClient, AuthError> client = cognito();
    if (!client)
        return client.error();
    const Result<void, AuthError> confirmed = client->confirmSignUp(normalize(email), AuthInput::cleanCode(code), cancel);
    if (!confirmed)
        return confirmed;
    return signIn(email, password, cancel);
}

Result<void, AuthError> AuthSession::resendCode(const QString &email, const CancelToken &cancel)
{
    const Result<CognitoClient, AuthError> client = cognito();
    if (!client)
        return client.error();
    return client->resendCode(normalize(email), cancel);
}

Result<void, AuthError> AuthSession::forgotPassword(const QString &email, const CancelToken &cancel)
{
    const Result<CognitoClient, AuthError> client = cognito();
    if (!client)
        return client.error();
    return client->forgotPassword(normalize(email), cancel);
}

Result<void, AuthError> AuthSession::confirmForgotPassword(const QString &email, const QString &code,
                                                           const QString &password, const CancelToken &cancel)
{
    const Result<CognitoClient, AuthError> client = cognito();
    if (!client)
        return client.error();
    const Result<void, AuthError> confirmed =
        client->confirmForgotPassword(normalize(email), AuthInput::cleanCode(code), password, cancel);
    if (!confirmed)
        return confirmed;
    return signIn(email, password, cancel);
}

void AuthSession::signOut()
{
    std::optional<AuthTokens> tokens;
    {
        std::lock_guard lock(m_mutex);
        tokens = m_store->load();
    }
    if (tokens)
        // Signing out never fails: the tokens go from this machine whether or not the
        // service heard the revocation.
        (void)makeClient(tokens->region, tokens->clientId).revoke(tokens->refreshToken);
    {
        std::lock_guard lock(m_mutex);
        m_store->clear();
    }
    emitState();
}
