#pragma once

#include "system/SystemSignals.h"

#include <QDBusConnection>
#include <QMutex>
#include <QObject>

#include <memory>

// Lid and sleep from systemd-logind (org.freedesktop.login1.Manager): the
// `LidClosed` property and the `PrepareForSleep` signal. Production uses the
// system bus; tests hand in a private bus with a stand-in logind.
//
// lidClosed() may be called from any thread; the sleep handler runs on the
// thread this object lives in (it needs that thread's event loop).
class LogindSignals : public QObject, public SystemSignals
{
    Q_OBJECT

public:
    explicit LogindSignals(QDBusConnection bus, QObject *parent = nullptr);

    static std::unique_ptr<LogindSignals> forSystemBus();

    // The last answer is reused for a second, so the bus is asked at most once a
    // second; false without a bus, a logind, or a boolean answer.
    bool lidClosed() override;
    void setSleepHandler(SleepHandler handler) override;

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    QDBusConnection m_bus;
    QMutex m_mutex; // guards the cached lid answer and the handler; never held across a bus call
    bool m_lidClosed = false;
    qint64 m_lidReadAt = 0;
    bool m_lidRead = false;
    SleepHandler m_sleepHandler;
};
