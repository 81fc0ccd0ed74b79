#include "store/StoreLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// flock belongs to an open file, so a second open in the same process would be
// refused like another process: the claims of this process, by root, are shared.
struct Claims
{
    QMutex mutex;
    QHash<QString, std::weak_ptr<StoreLock>> byRoot;
};

Claims &claims()
{
    static Claims instance;
    return instance;
}

QString keyOf(const QString &root)
{
    const QFileInfo info(root);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QString StoreLock::fileName()
{
    return QStringLiteral(".lock");
}

std::shared_ptr<StoreLock> StoreLock::acquire(const QString &root)
{
    QDir().mkpath(root);
    const QString key = keyOf(root);
    const QByteArray path = QFile::encodeName(key + u'/' + fileName());
    Claims &all = claims();
    QMutexLocker locker(&all.mutex);
    for (;;) {
        if (std::shared_ptr<StoreLock> held = all.byRoot.value(key).lock())
            return held;
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            break;
        int locked;
        do
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        while (locked != 0 && errno == EINTR);
        if (locked == 0) {
            // Who holds it, for a person looking; nothing reads it back.
            const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
            if (::ftruncate(fd, 0) == 0)
                (void)!::pwrite(fd, pid.constData(), size_t(pid.size()), 0);
            std::shared_ptr<StoreLock> claim(new StoreLock(key, fd));
            all.byRoot.insert(key, claim);
            return claim;
        }
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        if (!taken)
            break;
        if (!all.byRoot.contains(key))
            return nullptr; // another process holds it
        // This process's last claim is being let go on another thread: wait until it is.
        locker.unlock();
        QThread::usleep(200);
        locker.relock();
    }
    std::shared_ptr<StoreLock> claim(new StoreLock(key, -1));
    all.byRoot.insert(key, claim);
    return claim;
}

StoreLock::~StoreLock()
{
    Claims &all = claims();
    QMutexLocker locker(&all.mutex);
    all.byRoot.remove(m_key);
    if (m_fd >= 0)
        ::close(m_fd); // releases the flock
}
