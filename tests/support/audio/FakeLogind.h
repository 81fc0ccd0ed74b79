#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

// A private D-Bus bus (its own dbus-daemon, its socket in a temporary folder)
// for tests; the daemon and the folder end with the object.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    bool isRunning() const { return !m_address.isEmpty(); }
    // A new named connection to the bus.
    QDBusConnection connect(const QString &name) const;

private:
    QTemporaryDir m_socketDir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_names;
};

// A stand-in for org.freedesktop.login1 on a given bus: the Manager's
// `LidClosed` property and its `PrepareForSleep` signal. It answers from a
// thread of its own, so that a blocking call from the test thread gets through.
class FakeLogind : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
    Q_PROPERTY(bool LidClosed READ lidClosed)

public:
    explicit FakeLogind(QDBusConnection bus);
    ~FakeLogind() override;

    bool registered() const { return m_registered; }
    bool lidClosed() const;
    void setLidClosed(bool closed) { m_lid = closed; }
    int lidReads() const { return m_reads; }
    void announceSleep(bool sleeping);

private:
    QDBusConnection m_bus;
    QThread m_thread;
    bool m_registered = false;
    std::atomic<bool> m_lid = false;
    mutable std::atomic<int> m_reads = 0;
};
