#pragma once

#include <QString>

#include <memory>

// One process's claim on a store root: an advisory lock (flock) on the file
// ".lock" in the root, held open for as long as anything in this process uses
// that root. The kernel lets go of it when the process ends however it ends, so
// a lock left by a crash or a kill never blocks the next start; the file itself
// stays and is reused.
//
// Thread rule: acquire may be called from any thread; every caller in one
// process shares that process's claim on a root.
class StoreLock
{
public:
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
    ~StoreLock();

    // This process's claim on `root` (made with its parents when missing), shared
    // with every other holder in the process. Null while another live process
    // holds it. A root where no lock file can be made (read-only, say) gives a
    // claim that holds nothing: nobody else can have locked it either.
    static std::shared_ptr<StoreLock> acquire(const QString &root);

    static QString fileName(); // ".lock"

private:
    StoreLock(QString key, int fd) : m_key(std::move(key)), m_fd(fd) {}
    const QString m_key; // the root's canonical path
    const int m_fd;      // -1 when nothing is held
};
