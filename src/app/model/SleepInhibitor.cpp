/*
 * Talks to two D-Bus services without waiting for either: logind, to hold off sleep and idling,
 * and the desktop's notification service. begin() asks for a descriptor and the answer stores it
 * later, so m_wanted and m_generation tell whether that answer still counts; end() and the
 * destructor close what is held. post() sends one notification and falls back to a beep when asked
 * to.
 */
#include "SleepInhibitor.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QPointer>
#include <QVariantMap>

#include <unistd.h>

LogindInhibitor::LogindInhibitor(QDBusConnection bus, QObject *parent) : QObject(parent), m_bus(std::move(bus))
{
}

LogindInhibitor::~LogindInhibitor()
{
    release();
}

void LogindInhibitor::begin(const QString &reason)
{
    if (m_wanted)
        return;
    m_wanted = true;
    const quint64 generation = ++m_generation;
    if (!m_bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep:idle") << QStringLiteral("Ostrel") << reason << QStringLiteral("block");
    // The watcher is a child of this object, which is also the connection's context, so no answer
    // reaches the lambda after destruction.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        if (reply.isError() || !reply.value().isValid())
            return;
        // The reply's descriptor closes with it: keep a duplicate.
        const int fd = ::dup(reply.value().fileDescriptor());
        if (fd < 0)
            return;
        // An answer may come after end(), or after a newer begin(). With begin() (1), end(),
        // begin() (2), the answer to call 1 finds m_wanted true again, but 1 is not 2, so its
        // descriptor is closed and the one from call 2 is kept.
        if (!m_wanted || generation != m_generation || m_fd >= 0) {
            ::close(fd);
            return;
        }
        m_fd = fd;
    });
}

void LogindInhibitor::end()
{
    // Cleared even when nothing is held yet, so that an answer still on its way is dropped.
    m_wanted = false;
    release();
}

void LogindInhibitor::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a repeated release harmless, as when the destructor follows end(); the old number may
    // by then belong to another open file.
    m_fd = -1;
}

DesktopNotifier::DesktopNotifier(QDBusConnection bus, std::function<void()> beep, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_beep(beep ? std::move(beep) : std::function<void()>([] { QApplication::beep(); }))
{
}

void DesktopNotifier::post(const QString &id, const QString &title, const QString &body, bool sound,
                           bool beepIfRefused)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("io.ostrel.Ostrel"));
    hints.insert(QStringLiteral("x-ostrel-id"), id);
    if (!sound)
        hints.insert(QStringLiteral("suppress-sound"), true);
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // The argument types must match Notify's signature, hence the uint. An id of 0 replaces no
    // earlier notification, and -1 leaves the display time to the service.
    call << QStringLiteral("Ostrel") << uint(0) << QString() << title << body << QStringList() << hints << int(-1);

    if (!m_bus.isConnected()) {
        if (beepIfRefused)
            m_beep();
        return;
    }
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, beepIfRefused] {
        watcher->deleteLater();
        // An error reply, such as when no service answers, counts as refused.
        if (watcher->isError() && beepIfRefused)
            m_beep();
    });
}
