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

std::optional<AuthTokens> AuthSession::tokensForLocked(const std::optional<AuthConfig> &config) const
{
    // Tokens of another server or user pool are ignored, never removed: they count
    // again when the server that issued them comes back. Without a configuration the
    // address alone decides, so a server that fails to tell its configuration never
    // gets another server's token.
    if (!m_tokens || m_tokens->server.isEmpty() || m_tokens->server != m_configBase)
        return std::nullopt;
    if (config && config->isCognito() && (config->clientId != m_tokens->clientId || config->region != m_tokens->region))
        return std::nullopt;
    return m_tokens;
}

void AuthSession::setTokensLocked(std::optional<AuthTokens> tokens)
{
    m_tokens = std::move(tokens);
    m_tokensRead = true;
    ++m_tokensVersion;
}

std::optional<TokenStoreError> AuthSession::readTokens(std::unique_lock<std::mutex> &lock)
{
    Q_ASSERT(lock.owns_lock());
    while (!m_tokensRead) {
        if (m_reading) {
            const std::shared_future<TokenStore::Loaded> running = *m_reading;
            lock.unlock();
            const TokenStore::Loaded loaded = running.get();
            lock.lock();
            if (!loaded && !m_tokensRead)
                return loaded.error();
            continue;
        }
        std::promise<TokenStore::Loaded> promise;
        m_reading = promise.get_future().share();
        lock.unlock();
        const TokenStore::Loaded loaded = m_store->load();
        lock.lock();
        m_reading.reset();
        // A change made while the read ran is newer than what it read. A failed read
        // is not remembered: the next operation reads again.
        if (loaded && !m_tokensRead) {
            m_tokens = loaded.value();
            m_tokensRead = true;
        }
        promise.set_value(loaded);
        if (!loaded && !m_tokensRead)
            return loaded.error();
    }
    return std::nullopt;
}

void AuthSession::writeTokens()
{
    std::unique_lock lock(m_mutex);
    if (m_writing)
        return;
    m_writing = true;
    while (m_storedVersion != m_tokensVersion) {
        const quint64 version = m_tokensVersion;
        const std::optional<AuthTokens> tokens = m_tokens;
        lock.unlock();
        // A failed write is not retried: the tokens in memory stay right for this run,
        // and the keyring receives the latest tokens with the next change.
        [[maybe_unused]] const TokenStore::Written written = tokens ? m_store->save(*tokens) : m_store->clear();
        lock.lock();
        m_storedVersion = version;
    }
    m_writing = false;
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
    std::unique_lock lock(m_mutex);
    readTokens(lock);
    return stateLocked();
}

std::optional<QString> AuthSession::currentEmail()
{
    return state().signedInEmail();
}

AuthState AuthSession::emitState()
{
    {
        // Read before the report order is taken, so that a slow keyring holds up no
        // other report.
        std::unique_lock lock(m_mutex);
        readTokens(lock);
    }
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
        m_lastConfigTry.insert(base, m_now());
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
    // Kept only while the tokens are still the ones renewed: the user may have signed
    // out, or in as someone else, meanwhile.
    const bool keep = outcome->ok() && m_tokens && m_tokens->refreshToken == old.refreshToken;
    if (keep)
        setTokensLocked(outcome->value());
    m_refreshing.reset();
    lock.unlock();
    promise.set_value(*outcome);
    if (keep)
        writeTokens();
    return *outcome;
}

void AuthSession::forgetRefusedLocked(const AuthTokens &refused)
{
    // Only the refused tokens go: a sign-in made while their renewal ran stays.
    if (m_tokens && m_tokens->refreshToken == refused.refreshToken)
        setTokensLocked(std::nullopt);
}

Result<QString, APIError> AuthSession::accessToken(const CancelToken &cancel)
{
    return accessToken(ServerAddress::trimmed(m_baseURL()), cancel);
}

std::optional<QString> AuthSession::renew(const QString &rejected, const CancelToken &cancel)
{
    return renew(rejected, ServerAddress::trimmed(m_baseURL()), cancel);
}

Result<QString, APIError> AuthSession::accessToken(const QString &server, const CancelToken &cancel)
{
    bool askServer = false;
    {
        std::lock_guard lock(m_mutex);
        const QDateTime now = m_now();
        if (!currentConfigLocked()) {
            // Each server is asked at most once per interval; another server's
            // attempt does not hold this one back.
            const auto lastTry = m_lastConfigTry.constFind(m_configBase);
            askServer = lastTry == m_lastConfigTry.cend() || now > lastTry->addSecs(configRetrySeconds);
        }
        // Claimed in the same step as the decision, so callers arriving together send
        // one request between them; loadConfig records its own start again.
        if (askServer)
            m_lastConfigTry.insert(m_configBase, now);
    }
    if (askServer)
        loadConfig(cancel);

    std::unique_lock lock(m_mutex);
    std::optional<AuthConfig> config = currentConfigLocked();
    std::optional<TokenStoreError> unread;
    if (!config || config->isCognito()) {
        unread = readTokens(lock);
        config = currentConfigLocked(); // the read let go of the lock
    }
    if (config && !config->isCognito())
        return QStringLiteral("dev:") + m_deviceId;
    if (unread)
        return APIErrors::keyringUnavailable();
    const std::optional<AuthTokens> found = tokensForLocked(config);
    if (!found)
        return config ? signedOutError() : APIErrors::offline();
    // The tokens belong to the current server; a request built for another one
    // before the address changed gets none.
    if (found->server != ServerAddress::trimmed(server))
        return APIErrors::offline();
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
        writeTokens();
        emitState();
        return signedOutError();
    }
    if (tokens.expiresAt > m_now())
        return tokens.accessToken;
    return APIErrors::offline();
}

std::optional<QString> AuthSession::renew(const QString &rejected, const QString &server, const CancelToken &)
{
    std::unique_lock lock(m_mutex);
    if (const std::optional<AuthConfig> config = currentConfigLocked(); config && !config->isCognito())
        return std::nullopt;
    if (readTokens(lock))
        return std::nullopt;
    const std::optional<AuthConfig> config = currentConfigLocked(); // the read let go of the lock
    if (config && !config->isCognito())
        return std::nullopt;
    const std::optional<AuthTokens> found = tokensForLocked(config);
    if (!found || found->server != ServerAddress::trimmed(server))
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
        writeTokens();
        emitState();
    }
    return std::nullopt;
}

void AuthSession::rejectedTwice(const QString &rejected)
{
    {
        std::unique_lock lock(m_mutex);
        if (const std::optional<AuthConfig> config = currentConfigLocked(); config && !config->isCognito())
            return;
        if (readTokens(lock))
            return;
        const std::optional<AuthConfig> config = currentConfigLocked(); // the read let go of the lock
        if (config && !config->isCognito())
            return;
        // A sign-in, or a renewal, made while the refused request ran stays.
        if (!m_tokens || m_tokens->accessToken != rejected)
            return;
        setTokensLocked(std::nullopt);
    }
    writeTokens();
    emitState();
}

Result<AuthSession::Pool, AuthError> AuthSession::cognito()
{
    std::lock_guard lock(m_mutex);
    const std::optional<AuthConfig> config = currentConfigLocked();
    if (!config || !config->isCognito())
        return AuthError::offline();
    return Pool{makeClient(*config->region, *config->clientId), m_configBase};
}

Result<void, AuthError> AuthSession::signIn(const QString &email, const QString &password, const CancelToken &cancel)
{
    const Result<Pool, AuthError> pool = cognito();
    if (!pool)
        return pool.error();
    const CognitoClient &client = pool->client;
    const QString normalized = normalize(email);
    const Result<CognitoClient::Tokens, AuthError> answer = client.signIn(normalized, password, cancel);
    if (!answer)
        return answer.error();
    if (!answer->refreshToken)
        return AuthError::other();
    // Bound to the server whose configuration named the pool, even if the address
    // changed while the sign-in ran.
    const AuthTokens tokens{normalized,
                            answer->accessToken,
                            answer->idToken,
                            *answer->refreshToken,
                            m_now().addSecs(answer->expiresIn),
                            client.region(),
                            client.clientId(),
                            pool->server};
    {
        std::lock_guard lock(m_mutex);
        setTokensLocked(tokens);
    }
    writeTokens();
    emitState();
    return {};
}

Result<void, AuthError> AuthSession::signUp(const QString &email, const QString &password, const CancelToken &cancel)
{
    const Result<Pool, AuthError> pool = cognito();
    if (!pool)
        return pool.error();
    const CognitoClient &client = pool->client;
    return client.signUp(normalize(email), password, cancel);
}

Result<void, AuthError> AuthSession::confirmSignUp(const QString &email, const QString &code,
                                                   const QString &password, const CancelToken &cancel)
{
    const Result<Pool, AuthError> pool = cognito();
    if (!pool)
        return pool.error();
    const CognitoClient &client = pool->client;
    const Result<void, AuthError> confirmed = client.confirmSignUp(normalize(email), AuthInput::cleanCode(code), cancel);
    if (!confirmed)
        return confirmed;
    return signIn(email, password, cancel);
}

Result<void, AuthError> AuthSession::resendCode(const QString &email, const CancelToken &cancel)
{
    const Result<Pool, AuthError> pool = cognito();
    if (!pool)
        return pool.error();
    const CognitoClient &client = pool->client;
    return client.resendCode(normalize(email), cancel);
}

Result<void, AuthError> AuthSession::forgotPassword(const QString &email, const CancelToken &cancel)
{
    const Result<Pool, AuthError> pool = cognito();
    if (!pool)
        return pool.error();
    const CognitoClient &client = pool->client;
    return client.forgotPassword(normalize(email), cancel);
}

Result<void, AuthError> AuthSession::confirmForgotPassword(const QString &email, const QString &code,
                                                           const QString &password, const CancelToken &cancel)
{
    const Result<Pool, AuthError> pool = cognito();
    if (!pool)
        return pool.error();
    const CognitoClient &client = pool->client;
    const Result<void, AuthError> confirmed =
        client.confirmForgotPassword(normalize(email), AuthInput::cleanCode(code), password, cancel);
    if (!confirmed)
        return confirmed;
    return signIn(email, password, cancel);
}

void AuthSession::signOut()
{
    std::optional<AuthTokens> tokens;
    {
        std::unique_lock lock(m_mutex);
        readTokens(lock); // unreadable tokens cannot be revoked, but are removed all the same
        tokens = m_tokens;
    }
    if (tokens)
        // Signing out never fails: the tokens go from this machine whether or not the
        // service heard the revocation.
        (void)makeClient(tokens->region, tokens->clientId).revoke(tokens->refreshToken);
    {
        std::lock_guard lock(m_mutex);
        setTokensLocked(std::nullopt);
    }
    writeTokens();
    emitState();
}
