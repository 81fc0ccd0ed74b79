/*
 * Plays the settings part of the desktop portal on a given bus connection: it answers reads of the
 * colour scheme and announces changes to it. The object lives on its own thread, so it can reply
 * while the test's thread blocks on a call.
 */
#include "FakePortal.h"

#include <QDBusMessage>

namespace {
const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
} // namespace

FakePortal::FakePortal(QDBusConnection bus, uint scheme, bool readOneKnown)
    : m_bus(std::move(bus))
    , m_readOneKnown(readOneKnown)
    , m_scheme(scheme)
{
    m_thread.setObjectName(QStringLiteral("fake-portal"));
    m_thread.start();
    moveToThread(&m_thread);
    // Registered after the move, with the object before the name, so whoever sees the service can
    // already reach the object.
    m_registered = m_bus.registerObject(path, this, QDBusConnection::ExportAllSlots)
                   && m_bus.registerService(service);
}

FakePortal::~FakePortal()
{
    m_bus.unregisterService(service);
    m_bus.unregisterObject(path);
    // A QThread must not be destroyed while it runs, hence the wait after quit.
    m_thread.quit();
    m_thread.wait();
}

QDBusVariant FakePortal::ReadOne(const QString &group, const QString &key)
{
    // Acts as a portal without ReadOne, so that a client has to fall back to Read. After an error
    // reply the returned value is not sent.
    if (!m_readOneKnown) {
        sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("No such method"));
        return {};
    }
    if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) {
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Not found"));
        return {};
    }
    return QDBusVariant(QVariant::fromValue(uint(m_scheme)));
}

QDBusVariant FakePortal::Read(const QString &group, const QString &key)
{
    if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme")) {
        sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("Not found"));
        return {};
    }
    // The first version of the interface wraps the value in one more variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(m_scheme)))));
}

void FakePortal::announce(const QString &group, const QString &key, uint scheme)
{
    // Stored before the signal goes out, so a read made in answer to it gets the new value.
    m_scheme = scheme;
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Settings"),
                                                     QStringLiteral("SettingChanged"));
    // The extra QDBusVariant makes the argument a D-Bus variant; without it a plain uint would be
    // sent.
    signal << group << key << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
    m_bus.send(signal);
}
