/*
 * Start values are settled here in layers: an environment variable, where one exists for the
 * value, wins over the stored setting, and a built-in default fills in when the stored one is
 * absent or not acceptable. The two typed readers report an unusable value as nullopt, so read can
 * attach each default with value_or or a check of its own. A rejected value is replaced only in
 * the result.
 */
#include "StartSettings.h"

#include "live/TranslateRules.h"
#include "server/TokenStore.h"
#include "store/LocalStore.h"
#include "text/Lang.h"

#include <QUuid>

// A value set in this process can come back as a real bool, while one parsed from the INI file is
// text, so both forms are accepted. The text must match exactly: "True" or "1" gives nullopt, and
// so does a missing key, whose variant has no type.
std::optional<bool> SettingsRead::boolean(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<QString> SettingsRead::text(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    // QSettings parses an unquoted INI value with commas as a string list, so "a,b" written by
    // hand ends here as absent instead of being joined.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

StartSettings StartSettings::read(QSettings &settings, const QProcessEnvironment &env)
{
    using namespace SettingsRead;
    StartSettings s;

    // No development fallback: an installation with a stored device id and no
    // stored address keeps the built-in server.
    if (env.contains(QStringLiteral("RADEZ_ARA_SERVER")))
        s.baseURL = env.value(QStringLiteral("RADEZ_ARA_SERVER"));
    else
        s.baseURL = text(settings, QStringLiteral("baseURL")).value_or(defaultServer);

    // Two fallbacks in a row: the inner one covers a missing key, the outer one a text that names
    // no source.
    s.defaultSource = captureSourceFromString(text(settings, QStringLiteral("source")).value_or(QString()))
                          .value_or(CaptureSource::both);
    s.followTiro = boolean(settings, QStringLiteral("followTiro")).value_or(false);
    s.lastKind = text(settings, QStringLiteral("kind")).value_or(QStringLiteral("lecture"));

    s.showLiveText = boolean(settings, QStringLiteral("showLiveText")).value_or(true);
    s.autoCaptions = boolean(settings, QStringLiteral("autoCaptions")).value_or(false);
    s.translateOn = boolean(settings, QStringLiteral("translateOn")).value_or(false);
    const std::optional<QString> lang = text(settings, QStringLiteral("translateLang"));
    // The && binds tighter than the ?:, so *lang is read only when a value is present. A stored
    // code that TranslateRules does not know gives "en".
    s.translateLang = lang && TranslateRules::isKnown(*lang) ? *lang : QStringLiteral("en");
    s.refineLive = boolean(settings, QStringLiteral("refineLive")).value_or(true);
    s.autoCheckNames = boolean(settings, QStringLiteral("autoCheckNames")).value_or(true);
    s.keepAudio = boolean(settings, QStringLiteral("keepAudio")).value_or(false);
    s.detectMeetings = boolean(settings, QStringLiteral("detectMeetings")).value_or(false);

    const std::optional<QString> language = text(settings, Lang::settingKey);
    s.language = language && Lang::settings().contains(*language) ? *language : QStringLiteral("system");

    if (env.contains(QStringLiteral("RADEZ_ARA_DEVICE"))) {
        // The override is not stored: once the variable is gone, the next start uses the stored id
        // again or makes one.
        s.deviceId = env.value(QStringLiteral("RADEZ_ARA_DEVICE"));
    } else if (const std::optional<QString> stored = text(settings, QStringLiteral("deviceId"))) {
        s.deviceId = *stored;
    } else {
        // A random UUID in its 36-character form, lower case, after the prefix: 40 characters in
        // all. It has to be stored at once, since the next start would otherwise make a different
        // id.
        s.deviceId = QStringLiteral("mac-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
        settings.setValue(QStringLiteral("deviceId"), s.deviceId);
    }

    s.storeRoot = storeRootFrom(env);
    s.snapshotDir = env.value(QStringLiteral("RADEZ_ARA_SNAPSHOT"));
    // Only the exact text "memory" turns this on; any other value leaves it false, as does a
    // missing variable.
    s.memoryKeychain = env.value(QStringLiteral("RADEZ_ARA_KEYCHAIN")) == QLatin1String("memory");
    s.keychainAccount = TokenStores::keychainAccount(env);
    return s;
}

QString StartSettings::storeRootFrom(const QProcessEnvironment &env)
{
    // Asks contains first, so the default folder is not worked out when the override is present.
    return env.contains(QStringLiteral("RADEZ_ARA_STORE")) ? env.value(QStringLiteral("RADEZ_ARA_STORE"))
                                                           : LocalStore::defaultRoot();
}
