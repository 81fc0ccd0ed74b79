#pragma once

#include <atomic>
#include <memory>

// Lets one thread cancel a blocking call that runs on another. Copies share one
// flag; a default-made token is never cancelled. Cancelling is sticky.
class CancelToken
{
public:
    CancelToken() = default;

    static CancelToken create() { return CancelToken(std::make_shared<std::atomic<bool>>(false)); }

    // Safe from any thread; a call that checks the token stops at its next check.
    void cancel() const
    {
        if (m_flag)
            m_flag->store(true);
    }

    bool isCancelled() const { return m_flag && m_flag->load(); }

private:
    explicit CancelToken(std::shared_ptr<std::atomic<bool>> flag) : m_flag(std::move(flag)) {}

    std::shared_ptr<std::atomic<bool>> m_flag;
};
