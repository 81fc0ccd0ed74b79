#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Keeps the computer from idling or sleeping while a recording runs.
class SystemActivity
{
public:
    virtual ~SystemActivity() = default;
    // Takes the hold (does nothing while one is held or being taken).
    virtual void begin(const QString &reason) = 0;
    // Gives the hold back, also one still being taken.
    virtual void end() = 0;
};

// logind's Inhibit("sleep:idle", …, "block") on the system bus: the hold is the
// file descriptor logind hands back, kept open until end(). The call is made
// without waiting; an end() before the answer closes the descriptor on arrival.
// No bus or no logind: no hold, nothing reported. Main thread.
class LogindInhibitor : public QObject, public SystemActivity
{
    Q_OBJECT

public:
    explicit LogindInhibitor(QDBusConnection bus, QObject *parent = nullptr);
    ~LogindInhibitor() override;

    void begin(const QString &reason) override;
    void end() override;
    bool held() const { return m_fd >= 0; }

private:
    void release();

    QDBusConnection m_bus;
    int m_fd = -1;
    quint64 m_generation = 0; // of the latest begin(); an answer for an older one is closed at once
    bool m_wanted = false;
};

// Local notifications over org.freedesktop.Notifications on the session bus. A
// notification counts as allowed when that service answers; otherwise a request
// made with `beepIfRefused` beeps instead. Main thread; never waits on the bus.
class Notifier
{
public:
    virtual ~Notifier() = default;
    // `id` names the notification to the service ("input-…", "meeting-…").
    virtual void post(const QString &id, const QString &title, const QString &body, bool sound,
                      bool beepIfRefused) = 0;
};

class DesktopNotifier : public QObject, public Notifier
{
    Q_OBJECT

public:
    // `beep` plays the beep (QApplication::beep when empty).
    DesktopNotifier(QDBusConnection bus, std::function<void()> beep = {}, QObject *parent = nullptr);

    void post(const QString &id, const QString &title, const QString &body, bool sound,
              bool beepIfRefused) override;

private:
    QDBusConnection m_bus;
    std::function<void()> m_beep;
};
