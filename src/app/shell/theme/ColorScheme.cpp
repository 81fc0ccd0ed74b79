/*
 * Combines two inputs, the portal's color-scheme setting and the palette's lightness, into one
 * dark flag and signals when that flag flips. The constructor seeds the flag from the palette,
 * subscribes to the portal's change signal and then reads the setting, at once when the portal is
 * running and asynchronously otherwise. Later news comes by the D-Bus slot, the pending reply or a
 * palette event, and ends in update(), where each caller passes back the stored value of the input
 * it did not learn.
 */
#include "shell/theme/ColorScheme.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString group = QStringLiteral("org.freedesktop.appearance");
const QString key = QStringLiteral("color-scheme");

// A running portal answers in a few milliseconds; this only caps a stuck one,
// which then still gets its asynchronous chance.
constexpr int startReadTimeoutMs = 300;

QDBusMessage readCall(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call << group << key;
    return call;
}

// ReadOne answers a variant; the older Read wraps it in one more variant.
QVariant unwrap(QVariant value)
{
    // Peels until no wrapper is left, so the same number comes out whether the answer held one
    // layer or two.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

} // namespace

ColorScheme::ColorScheme(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_paletteDark(paletteIsDark())
{
    // m_portal is still empty, so the palette alone gives the first answer. It is set without a
    // signal, as nothing can be connected yet.
    m_dark = isDark(m_portal, m_paletteDark);
    if (qApp)
        qApp->installEventFilter(this);
    if (!m_bus.isConnected())
        return;
    // Subscribed before the setting is read, so a change made in between still arrives.
    m_bus.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                  SLOT(settingChanged(QString, QString, QDBusVariant)));
    // A running portal is asked at once so the first frame has the right look;
    // one that must be started first answers later.
    QDBusConnectionInterface *names = m_bus.interface();
    if (names && names->isServiceRegistered(service)) {
        QDBusMessage reply = m_bus.call(readCall(QStringLiteral("ReadOne")), QDBus::Block, startReadTimeoutMs);
        if (reply.type() == QDBusMessage::ErrorMessage
            && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            reply = m_bus.call(readCall(QStringLiteral("Read")), QDBus::Block, startReadTimeoutMs);
        // An error or a timeout falls through to the asynchronous read below.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            update(fromValue(unwrap(reply.arguments().constFirst())), m_paletteDark);
            return;
        }
    }
    readAsync(QStringLiteral("ReadOne"));
}

bool ColorScheme::dark() const
{
    return m_dark;
}

bool ColorScheme::isDark(std::optional<Preference> portal, bool paletteDark)
{
    // An empty optional equals neither value, so a missing answer and Preference::none both fall
    // to the palette.
    if (portal == Preference::dark)
        return true;
    if (portal == Preference::light)
        return false;
    return paletteDark;
}

ColorScheme::Preference ColorScheme::fromValue(const QVariant &value)
{
    bool ok = false;
    const uint number = value.toUInt(&ok);
    // Only 1 and 2 reach the cast; 0, 3 or a value that is no number ends as none.
    if (ok && (number == 1 || number == 2))
        return static_cast<Preference>(number);
    return Preference::none;
}

bool ColorScheme::paletteIsDark()
{
    if (!qApp)
        return false;
    const QPalette palette = QGuiApplication::palette();
    // Equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

bool ColorScheme::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application sees the events of other objects too, hence the check of the
    // receiver.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
        update(m_portal, paletteIsDark());
    return QObject::eventFilter(watched, event);
}

void ColorScheme::settingChanged(const QString &changedGroup, const QString &changedKey, const QDBusVariant &value)
{
    // The signal is shared by the portal's other settings.
    if (changedGroup != group || changedKey != key)
        return;
    update(fromValue(unwrap(value.variant())), m_paletteDark);
}

void ColorScheme::readAsync(const QString &method)
{
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(readCall(method)), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *call) { answered(call, method); });
}

void ColorScheme::answered(QDBusPendingCallWatcher *call, const QString &method)
{
    // Deferred, because the watcher is still emitting the signal that led here.
    call->deleteLater();
    const QDBusMessage reply = call->reply();
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
        // A change signal that came first is newer than this answer.
        if (!m_portal)
            update(fromValue(unwrap(reply.arguments().constFirst())), m_paletteDark);
        return;
    }
    // The retry passes Read, which fails this test, so there is at most one.
    if (method == QLatin1String("ReadOne")
        && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        readAsync(QStringLiteral("Read"));
}

void ColorScheme::update(std::optional<Preference> portal, bool paletteDark)
{
    // Stored even when the look stays the same: with a dark palette, a portal going from none to
    // dark emits nothing, yet a later palette change must meet the new preference.
    m_portal = portal;
    m_paletteDark = paletteDark;
    const bool dark = isDark(m_portal, m_paletteDark);
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged();
}
