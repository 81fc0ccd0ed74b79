/*
 * Holds the in-memory token store and picks the store a process uses from its environment.
 */
#include "server/TokenStore.h"

#include "server/KeychainTokenStore.h"
#include "server/TimedTokenStore.h"

MemoryTokenStore::MemoryTokenStore(std::optional<AuthTokens> tokens) : m_tokens(std::move(tokens)) {}

TokenStore::Loaded MemoryTokenStore::load()
{
    std::lock_guard lock(m_mutex);
    // Holding no tokens is a successful answer with an empty optional, not an error.
    return m_tokens;
}

TokenStore::Written MemoryTokenStore::save(const AuthTokens &tokens)
{
    std::lock_guard lock(m_mutex);
    m_tokens = tokens;
    return {};
}

TokenStore::Written MemoryTokenStore::clear()
{
    std::lock_guard lock(m_mutex);
    m_tokens.reset();
    return {};
}

namespace TokenStores {

QString keychainService()
{
    return QStringLiteral("io.ostrel.Ostrel.auth");
}

QString keychainAccount(const QProcessEnvironment &env)
{
    // Being set is what counts, not having a value: "test" gives "login:test", and an empty value
    // gives "login:", which differs from "login".
    if (env.contains(QStringLiteral("RADEZ_ARA_STORE")))
        return QStringLiteral("login:") + env.value(QStringLiteral("RADEZ_ARA_STORE"));
    return QStringLiteral("login");
}

std::unique_ptr<TokenStore> forEnvironment(const QProcessEnvironment &env)
{
    // The match is exact, so "Memory" or an unset variable leads to the keyring.
    if (env.value(QStringLiteral("RADEZ_ARA_KEYCHAIN")) == QLatin1String("memory"))
        return std::make_unique<MemoryTokenStore>();
    return std::make_unique<TimedTokenStore>(
        std::make_shared<KeychainTokenStore>(keychainService(), keychainAccount(env)));
}

} // namespace TokenStores
