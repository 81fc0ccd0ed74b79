#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QObject>
#include <QThread>

#include <atomic>

// A stand-in for the desktop portal's Settings interface on a given bus,
// holding org.freedesktop.appearance color-scheme. It answers from a thread of
// its own, so that a blocking call from the test thread gets through.
class FakePortal : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // `readOneKnown` false: an older portal that has only Read.
    FakePortal(QDBusConnection bus, uint scheme, bool readOneKnown = true);
    ~FakePortal() override;

    bool registered() const { return m_registered; }
    // Changes the value and announces it with SettingChanged.
    void announce(const QString &group, const QString &key, uint scheme);

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &group, const QString &key);
    QDBusVariant Read(const QString &group, const QString &key);

private:
    QDBusConnection m_bus;
    QThread m_thread;
    bool m_registered = false;
    bool m_readOneKnown;
    std::atomic<uint> m_scheme;
};
