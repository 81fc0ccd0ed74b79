#pragma once

#include "server/AuthConfig.h"

#include <QProcessEnvironment>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// Where the signed-in account's tokens live. Nothing here reports an error: a failed
// read gives none, a failed write is silent.
class TokenStore
{
public:
    virtual ~TokenStore() = default;
    virtual std::optional<AuthTokens> load() = 0;
    virtual void save(const AuthTokens &tokens) = 0;
    virtual void clear() = 0;
};

// Tokens for the life of the process only. Safe from any thread.
class MemoryTokenStore : public TokenStore
{
public:
    explicit MemoryTokenStore(std::optional<AuthTokens> tokens = std::nullopt);

    std::optional<AuthTokens> load() override;
    void save(const AuthTokens &tokens) override;
    void clear() override;

private:
    std::mutex m_mutex;
    std::optional<AuthTokens> m_tokens;
};

namespace TokenStores {

// The keyring service of the sign-in item: the application id + ".auth".
QString keychainService();
// "login", or "login:" + RADEZ_ARA_STORE when that variable is set.
QString keychainAccount(const QProcessEnvironment &env);
// The memory store when RADEZ_ARA_KEYCHAIN is "memory", else the keyring item.
std::unique_ptr<TokenStore> forEnvironment(const QProcessEnvironment &env);

} // namespace TokenStores
