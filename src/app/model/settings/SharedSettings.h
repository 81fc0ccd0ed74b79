#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>

// The two settings that code off the main thread reads (the server clients' base
// address, the upload engine's keep-audio flag), mirrored from the published
// settings. Written on the main thread only; read from any thread under the lock.
class SharedSettings
{
public:
    QString baseURL() const
    {
        QMutexLocker lock(&m_lock);
        return m_url;
    }
    void setBaseURL(const QString &url)
    {
        QMutexLocker lock(&m_lock);
        m_url = url;
    }
    bool keepAudio() const
    {
        QMutexLocker lock(&m_lock);
        return m_keep;
    }
    void setKeepAudio(bool keep)
    {
        QMutexLocker lock(&m_lock);
        m_keep = keep;
    }

private:
    mutable QMutex m_lock;
    QString m_url;
    bool m_keep = false;
};
