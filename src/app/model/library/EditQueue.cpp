/*
 * Runs queued coroutines in turn: enqueue() starts drain() only if none is active, and drain()
 * empties the deque.
 */
#include "model/library/EditQueue.h"

#include <QPointer>

void EditQueue::enqueue(Job job)
{
    m_jobs.push_back(std::move(job));
    setWorking(true);
    if (!m_draining)
        drain();
}

QCoro::Task<> EditQueue::drain()
{
    const QPointer<EditQueue> self(this);
    m_draining = true;
    while (!m_jobs.empty()) {
        // Moved out first, because a job may enqueue more while it runs.
        const Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        QCoro::Task<> running = job();
        co_await running;
        // The queue may be destroyed during the await; its members are off limits then.
        if (!self)
            co_return;
    }
    m_draining = false;
    setWorking(false);
}

void EditQueue::setWorking(bool working)
{
    if (m_working == working)
        return;
    m_working = working;
    Q_EMIT workingChanged();
}
