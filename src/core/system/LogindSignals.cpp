/*
 * Asks logind over D-Bus whether the lid is closed and passes its sleep signal on to one handler.
 * A lid read is answered from the cached value while that is fresh; otherwise a blocking property
 * call refreshes it. One mutex covers the cached answer and the handler, and it is released before
 * the bus call and before the handler runs.
 */
#include "system/LogindSignals.h"
#include "audio/capture/CaptureClock.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString path = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

constexpr int answerWithinMs = 500;
constexpr qint64 reuseForMs = 1000;

} // namespace

LogindSignals::LogindSignals(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    if (m_bus.isConnected())
        m_bus.connect(service, path, manager, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

std::unique_ptr<LogindSignals> LogindSignals::forSystemBus()
{
    return std::make_unique<LogindSignals>(QDBusConnection::systemBus());
}

bool LogindSignals::lidClosed()
{
    // Taken before the call, so the wait counts towards the age: an answer that took 400 ms is
    // reused for about 600 ms more.
    const qint64 now = CaptureClock::nowMs();
    {
        QMutexLocker lock(&m_mutex);
        if (m_lidRead && now - m_lidReadAt < reuseForMs)
            return m_lidClosed;
    }
    bool closed = false;
    if (m_bus.isConnected()) {
        QDBusMessage get = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << manager << QStringLiteral("LidClosed");
        const QDBusMessage reply = m_bus.call(get, QDBus::Block, answerWithinMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            // Properties.Get wraps its result in a variant, hence the unwrapping. The type check
            // keeps a non-boolean value from being converted to true.
            const QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
            closed = value.typeId() == QMetaType::Bool && value.toBool();
        }
    }
    // A failed read is stored as false too, so a logind that does not answer is not waited for
    // again at once.
    QMutexLocker lock(&m_mutex);
    m_lidRead = true;
    m_lidReadAt = now;
    m_lidClosed = closed;
    return closed;
}

void LogindSignals::setSleepHandler(SleepHandler handler)
{
    QMutexLocker lock(&m_mutex);
    m_sleepHandler = std::move(handler);
}

void LogindSignals::prepareForSleep(bool sleeping)
{
    SleepHandler handler;
    {
        QMutexLocker lock(&m_mutex);
        // Copied so that the handler runs unlocked and may itself call setSleepHandler or
        // lidClosed without a deadlock.
        handler = m_sleepHandler;
    }
    if (handler)
        handler(sleeping);
}
