#pragma once

#include <QCoroTask>
#include <QObject>

#include <deque>
#include <functional>

// The serial chain of server edits: jobs run one at a time in the order they were
// queued, each to its end (request and reloads) before the next one starts, and a
// job's failure does not stop the ones after it (a job reports its own failure).
// `working` is true from the first queued job until the last one has finished,
// without a gap between chained jobs. Nothing cancels a queued job.
// Main thread only.
class EditQueue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)

public:
    using Job = std::function<QCoro::Task<>()>;

    using QObject::QObject;

    void enqueue(Job job);

    bool working() const { return m_working; }
    int waiting() const { return int(m_jobs.size()); } // queued, not yet started

Q_SIGNALS:
    void workingChanged();

private:
    QCoro::Task<> drain();
    void setWorking(bool working);

    std::deque<Job> m_jobs;
    bool m_draining = false;
    bool m_working = false;
};
