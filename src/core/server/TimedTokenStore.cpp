/*
 * Puts a deadline on another store's calls by running them on one detached thread. load, save and
 * clear wrap the inner call in a task, and runWithin queues it and waits on a future. The queue is
 * shared by the store and its thread, so it outlives the store while a call is stuck.
 */
#include "server/TimedTokenStore.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

struct TimedTokenStore::Queue
{
    struct Task
    {
        std::function<void()> run;
        std::shared_ptr<std::atomic<bool>> abandoned; // set for a read whose caller gave up
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool stopping = false;

    // Runs on the store's thread until the store is gone and the queue is empty.
    static void serve(const std::shared_ptr<Queue> &queue)
    {
        std::unique_lock lock(queue->mutex);
        for (;;) {
            queue->wake.wait(lock, [&] { return queue->stopping || !queue->tasks.empty(); });
            // Reached with no tasks only when stopping, so writes queued before the store went
            // away still run.
            if (queue->tasks.empty())
                return;
            Task task = std::move(queue->tasks.front());
            queue->tasks.pop_front();
            if (task.abandoned && task.abandoned->load())
                continue;
            // Unlocked while the call runs, so that a stuck keyring blocks neither new callers nor
            // the destructor.
            lock.unlock();
            task.run();
            lock.lock();
        }
    }
};

template <typename R>
R TimedTokenStore::runWithin(std::function<R()> operation, bool skipWhenAbandoned)
{
    auto promise = std::make_shared<std::promise<R>>();
    std::future<R> answer = promise->get_future();
    auto abandoned = skipWhenAbandoned ? std::make_shared<std::atomic<bool>>(false) : nullptr;
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->tasks.push_back(
            {[promise, operation = std::move(operation)] { promise->set_value(operation()); }, abandoned});
    }
    m_queue->wake.notify_one();
    // The deadline includes the time spent behind earlier tasks, so a quick call can time out too.
    // A timed-out write stays queued and may still take effect later.
    if (answer.wait_for(m_deadline) != std::future_status::ready) {
        // This skips only a read that has not started; one already running finishes and its answer
        // goes unread.
        if (abandoned)
            abandoned->store(true);
        return TokenStoreError::timedOut;
    }
    return answer.get();
}

TimedTokenStore::TimedTokenStore(std::shared_ptr<TokenStore> inner, std::chrono::milliseconds deadline)
    : m_inner(std::move(inner)), m_deadline(deadline), m_queue(std::make_shared<Queue>())
{
    std::thread(&Queue::serve, m_queue).detach();
}

TimedTokenStore::~TimedTokenStore()
{
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->stopping = true;
    }
    m_queue->wake.notify_one();
}

TokenStore::Loaded TimedTokenStore::load()
{
    return runWithin<Loaded>([inner = m_inner] { return inner->load(); }, true);
}

TokenStore::Written TimedTokenStore::save(const AuthTokens &tokens)
{
    // The tokens are copied and `inner` is shared because the task may run after the caller, or
    // this store, has gone.
    return runWithin<Written>([inner = m_inner, tokens] { return inner->save(tokens); }, false);
}

TokenStore::Written TimedTokenStore::clear()
{
    return runWithin<Written>([inner = m_inner] { return inner->clear(); }, false);
}
