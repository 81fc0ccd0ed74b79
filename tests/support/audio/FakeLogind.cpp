/*
 * Gives tests a D-Bus bus of their own and a login manager on it. PrivateBus runs the daemon as a
 * child process, reads its address and hands out named connections; FakeLogind registers itself on
 * such a connection and answers from its own thread. The lid state and the read count are atomic
 * because the test and that thread share them.
 */
#include "support/audio/FakeLogind.h"

#include <QDBusMessage>

PrivateBus::PrivateBus()
{
    // The session configuration listens in /tmp; the bus gets a folder of its
    // own instead, removed with it whatever becomes of the daemon.
    if (!m_socketDir.isValid())
        return;
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                    QStringLiteral("--address=unix:dir=") + m_socketDir.path()});
    if (!m_daemon.waitForStarted(5000))
        return;
    // Waits for a whole line. If the daemon prints nothing within five seconds or exits, the
    // address stays empty and isRunning() is false.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    // Qt keeps named connections in a process-wide table, so they would otherwise outlast the bus.
    for (const QString &name : std::as_const(m_names))
        QDBusConnection::disconnectFromBus(name);
    // Asked to end, the daemon closes its socket; killed, it would leave it.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }
}

QDBusConnection PrivateBus::connect(const QString &name) const
{
    const_cast<PrivateBus *>(this)->m_names.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

FakeLogind::FakeLogind(QDBusConnection bus)
    : m_bus(std::move(bus))
{
    m_thread.setObjectName(QStringLiteral("fake-logind"));
    m_thread.start();
    moveToThread(&m_thread);
    // The object is registered before the service name, so whoever sees the name finds the object
    // behind it.
    m_registered = m_bus.registerObject(QStringLiteral("/org/freedesktop/login1"), this,
                                        QDBusConnection::ExportAllProperties)
                   && m_bus.registerService(QStringLiteral("org.freedesktop.login1"));
}

FakeLogind::~FakeLogind()
{
    m_bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    // A QThread must have finished before it is destroyed.
    m_thread.quit();
    m_thread.wait();
}

bool FakeLogind::lidClosed() const
{
    ++m_reads;
    return m_lid;
}

void FakeLogind::announceSleep(bool sleeping)
{
    // The message is built by hand, as the class declares no such Qt signal.
    QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                     QStringLiteral("org.freedesktop.login1.Manager"),
                                                     QStringLiteral("PrepareForSleep"));
    signal << sleeping;
    m_bus.send(signal);
}
