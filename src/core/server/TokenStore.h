#pragma once

#include "base/Result.h"
#include "server/AuthConfig.h"

#include <QProcessEnvironment>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

// Why a token store could not do what it was asked: the keyring refused or failed,
// or did not answer within its time limit.
enum class TokenStoreError {
    failed,
    timedOut,
};

// Where the signed-in account's tokens live. No tokens and unreadable item data both
// read as none; only a keyring that cannot be reached or refuses gives an error.
class TokenStore
{
public:
    using Loaded = Result<std::optional<AuthTokens>, TokenStoreError>;
    using Written = Result<void, TokenStoreError>;

    virtual ~TokenStore() = default;
    virtual Loaded load() = 0;
    virtual Written save(const AuthTokens &tokens) = 0;
    // Removing tokens that are not there succeeds.
    virtual Written clear() = 0;
};

// Tokens for the life of the process only. Safe from any thread.
class MemoryTokenStore : public TokenStore
{
public:
    explicit MemoryTokenStore(std::optional<AuthTokens> tokens = std::nullopt);

    Loaded load() override;
    Written save(const AuthTokens &tokens) override;
    Written clear() override;

private:
    std::mutex m_mutex;
    std::optional<AuthTokens> m_tokens;
};

namespace TokenStores {

// The keyring service of the sign-in item: the application id + ".auth".
QString keychainService();
// "login", or "login:" + RADEZ_ARA_STORE when that variable is set.
QString keychainAccount(const QProcessEnvironment &env);
// The memory store when RADEZ_ARA_KEYCHAIN is "memory", else the keyring item behind
// a TimedTokenStore.
std::unique_ptr<TokenStore> forEnvironment(const QProcessEnvironment &env);

} // namespace TokenStores
