#pragma once

#include "server/TokenStore.h"

#include <chrono>
#include <functional>
#include <memory>

// Gives every call of another token store a time limit: a keyring that does not
// answer in time gives TokenStoreError::timedOut instead of holding its caller. The
// calls run one after another, in the order they were made, on a thread of this
// store's own, so writes reach the keyring in order even when some of them outlived
// their callers' patience. A read whose caller gave up is skipped. Safe from any thread.
class TimedTokenStore final : public TokenStore
{
public:
    static constexpr std::chrono::milliseconds defaultDeadline{10000};

    explicit TimedTokenStore(std::shared_ptr<TokenStore> inner,
                             std::chrono::milliseconds deadline = defaultDeadline);
    // Does not wait for a call that is still stuck in the keyring: its thread ends
    // once the keyring answers.
    ~TimedTokenStore() override;
    TimedTokenStore(const TimedTokenStore &) = delete;
    TimedTokenStore &operator=(const TimedTokenStore &) = delete;

    Loaded load() override;
    Written save(const AuthTokens &tokens) override;
    Written clear() override;

    const TokenStore &inner() const { return *m_inner; }

private:
    struct Queue;

    // Queues `operation` on the store's thread and waits for it up to the deadline.
    template <typename R>
    R runWithin(std::function<R()> operation, bool skipWhenAbandoned);

    std::shared_ptr<TokenStore> m_inner;
    std::chrono::milliseconds m_deadline;
    std::shared_ptr<Queue> m_queue;
};
