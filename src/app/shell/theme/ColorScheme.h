#pragma once

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusVariant;

// Whether the desktop wants a dark look. The desktop portal's
// org.freedesktop.appearance color-scheme decides when it names one (and is
// followed live); with no portal, or "no preference", the application
// palette's lightness decides. Main thread only.
class ColorScheme : public QObject
{
    Q_OBJECT

public:
    // The portal's values of color-scheme.
    enum class Preference { none = 0, dark = 1, light = 2 };

    explicit ColorScheme(QDBusConnection bus, QObject *parent = nullptr);

    bool dark() const;
    // None until the portal has answered (or when there is no portal).
    std::optional<Preference> portal() const { return m_portal; }

    // Pure: the look for a portal answer and the palette's own lightness.
    static bool isDark(std::optional<Preference> portal, bool paletteDark);
    // Pure: the portal's raw value (already unwrapped) as a preference; unknown
    // numbers count as no preference.
    static Preference fromValue(const QVariant &value);
    static bool paletteIsDark();

Q_SIGNALS:
    void darkChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void settingChanged(const QString &group, const QString &key, const QDBusVariant &value);

private:
    void readAsync(const QString &method);
    void answered(QDBusPendingCallWatcher *call, const QString &method);
    void update(std::optional<Preference> portal, bool paletteDark);

    QDBusConnection m_bus;
    std::optional<Preference> m_portal;
    bool m_paletteDark = false;
    bool m_dark = false;
};
