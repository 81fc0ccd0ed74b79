#pragma once

#include "server/AuthConfig.h"

#include <QMap>
#include <QString>

#include <mutex>
#include <optional>

// The sign-in configuration kept per server base address, so that the sign-in mode
// is known while the server cannot be reached. Keys are the address exactly as given.
class AuthConfigCache
{
public:
    virtual ~AuthConfigCache() = default;
    virtual std::optional<AuthConfig> load(const QString &base) = 0;
    virtual void save(const AuthConfig &config, const QString &base) = 0;
};

// Kept in the user settings under "authConfig:" + the base address, as JSON bytes.
// Each call opens its own QSettings, so the cache may be used from any thread.
class DefaultsConfigCache : public AuthConfigCache
{
public:
    // The application's settings (organisation "Wrenfold", application "Ostrel").
    DefaultsConfigCache();
    // An ini file of its own, for tests.
    explicit DefaultsConfigCache(const QString &iniFile);

    std::optional<AuthConfig> load(const QString &base) override;
    void save(const AuthConfig &config, const QString &base) override;

    // QSettings reads "/" and "\" in a key as group separators and merges repeated
    // ones, which would make "http://a/" and "http://a" one entry: they are escaped.
    static QString settingKey(const QString &base);

private:
    QString m_iniFile;
};

class MemoryConfigCache : public AuthConfigCache
{
public:
    std::optional<AuthConfig> load(const QString &base) override;
    void save(const AuthConfig &config, const QString &base) override;

private:
    std::mutex m_mutex;
    QMap<QString, AuthConfig> m_configs;
};
