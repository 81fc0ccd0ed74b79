/*
 * Stores sign-in configurations by server address, either in QSettings as JSON bytes or in a map
 * guarded by a mutex. The settings variant goes through AuthConfig::toJson and fromJson, so a
 * stored entry that fails to parse loads as none.
 */
#include "server/AuthConfigCache.h"

#include <QSettings>

#include <memory>

namespace {

// An empty path selects the user settings, which is what the default constructor relies on.
std::unique_ptr<QSettings> openSettings(const QString &iniFile)
{
    if (iniFile.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Wrenfold"), QStringLiteral("Ostrel"));
    return std::make_unique<QSettings>(iniFile, QSettings::IniFormat);
}

} // namespace

DefaultsConfigCache::DefaultsConfigCache() = default;

DefaultsConfigCache::DefaultsConfigCache(const QString &iniFile) : m_iniFile(iniFile) {}

QString DefaultsConfigCache::settingKey(const QString &base)
{
    QString escaped = base;
    escaped.replace(QLatin1Char('%'), QLatin1String("%25"));
    escaped.replace(QLatin1Char('/'), QLatin1String("%2F"));
    escaped.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return QStringLiteral("authConfig:") + escaped;
}

std::optional<AuthConfig> DefaultsConfigCache::load(const QString &base)
{
    const QVariant value = openSettings(m_iniFile)->value(settingKey(base));
    // A missing key gives an invalid QVariant, so it is caught here too.
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return AuthConfig::fromJson(value.toByteArray());
}

void DefaultsConfigCache::save(const AuthConfig &config, const QString &base)
{
    auto settings = openSettings(m_iniFile);
    settings->setValue(settingKey(base), config.toJson());
    settings->sync();
}

std::optional<AuthConfig> MemoryConfigCache::load(const QString &base)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_configs.constFind(base);
    if (it == m_configs.constEnd())
        return std::nullopt;
    // The copy is made while the lock is still held.
    return it.value();
}

void MemoryConfigCache::save(const AuthConfig &config, const QString &base)
{
    std::lock_guard lock(m_mutex);
    m_configs.insert(base, config);
}
