#pragma once

#include "server/TokenStore.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

// A token store in memory whose calls can be held up, as a keyring that stops
// answering holds them. Counts its calls and logs its writes in order.
class StallingTokenStore : public TokenStore
{
public:
    explicit StallingTokenStore(std::optional<AuthTokens> tokens = std::nullopt) : m_tokens(std::move(tokens)) {}

    // From now on every call waits until release().
    void stall()
    {
        std::lock_guard lock(m_mutex);
        m_stalled = true;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_stalled = false;
        m_changed.notify_all();
    }
    // Waits (up to `limit`) until `count` calls are being held; whether they are.
    bool waitForHeld(int count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_held >= count; });
    }

    // What it holds, and replacing that, as an earlier run left it: not counted, never held.
    std::optional<AuthTokens> tokens()
    {
        std::lock_guard lock(m_mutex);
        return m_tokens;
    }
    void put(std::optional<AuthTokens> tokens)
    {
        std::lock_guard lock(m_mutex);
        m_tokens = std::move(tokens);
    }
    int loads()
    {
        std::lock_guard lock(m_mutex);
        return m_loads;
    }
    int saves()
    {
        std::lock_guard lock(m_mutex);
        return m_saves;
    }
    // "save <access token>" or "clear", in the order they were done.
    QStringList writes()
    {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }

    Loaded load() override
    {
        std::unique_lock lock(m_mutex);
        hold(lock);
        ++m_loads;
        return m_tokens;
    }
    Written save(const AuthTokens &tokens) override
    {
        std::unique_lock lock(m_mutex);
        hold(lock);
        ++m_saves;
        m_writes.append(QStringLiteral("save ") + tokens.accessToken);
        m_tokens = tokens;
        return {};
    }
    Written clear() override
    {
        std::unique_lock lock(m_mutex);
        hold(lock);
        m_writes.append(QStringLiteral("clear"));
        m_tokens.reset();
        return {};
    }

private:
    void hold(std::unique_lock<std::mutex> &lock)
    {
        ++m_held;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_stalled; });
        --m_held;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stalled = false;
    int m_held = 0;
    std::optional<AuthTokens> m_tokens;
    int m_loads = 0;
    int m_saves = 0;
    QStringList m_writes;
};
