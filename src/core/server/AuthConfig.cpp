/*
 * Converts sign-in settings and account tokens to and from compact JSON objects. Both fromJson
 * functions go through objectOf and the two text readers, and they return a record only when every
 * field has passed, never a partly filled one. The writers leave out absent optional values, which
 * the readers accept as missing. The expiry time is shifted between the Unix epoch and the start
 * of 2001 on its way in and out.
 */
#include "server/AuthConfig.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Milliseconds from the Unix epoch to 2001-01-01 00:00:00 UTC.
constexpr qint64 referenceEpochMs = 978'307'200'000;

// Far beyond any token lifetime, and well inside what QDateTime and llround hold.
constexpr double maxReferenceSeconds = 1e12;

// The root must be an object: empty input, broken JSON and a valid array such as [1] all give
// nullopt.
std::optional<QJsonObject> objectOf(const QByteArray &json)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Missing or null gives an absent text; a value of another type is a failure (false).
bool readOptionalText(const QJsonObject &object, const QString &key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull()) {
        // Clears what the caller's variable held, so an old value can't pass for one that was
        // read.
        out.reset();
        return true;
    }
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

// Missing, null and wrongly typed values all fail here, because none of them is a string; an empty
// text passes. On failure out is left as it was.
bool readText(const QJsonObject &object, const QString &key, QString &out)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

} // namespace

AuthConfig AuthConfig::dev()
{
    return AuthConfig{QStringLiteral("dev"), std::nullopt, std::nullopt, std::nullopt};
}

bool AuthConfig::isCognito() const
{
    // Each optional is tested before it is dereferenced, so the order of the conditions matters.
    // The comparison is case-sensitive, and userPoolId plays no part in the answer.
    return provider == QLatin1String("cognito") && region && !region->isEmpty() && clientId && !clientId->isEmpty();
}

std::optional<AuthConfig> AuthConfig::fromJson(const QByteArray &json)
{
    const auto object = objectOf(json);
    if (!object)
        return std::nullopt;
    AuthConfig config;
    if (!readText(*object, QStringLiteral("provider"), config.provider)
        || !readOptionalText(*object, QStringLiteral("region"), config.region)
        || !readOptionalText(*object, QStringLiteral("userPoolId"), config.userPoolId)
        || !readOptionalText(*object, QStringLiteral("clientId"), config.clientId))
        return std::nullopt;
    return config;
}

QByteArray AuthConfig::toJson() const
{
    QJsonObject object{{QStringLiteral("provider"), provider}};
    if (region)
        object.insert(QStringLiteral("region"), *region);
    if (userPoolId)
        object.insert(QStringLiteral("userPoolId"), *userPoolId);
    if (clientId)
        object.insert(QStringLiteral("clientId"), *clientId);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<AuthTokens> AuthTokens::fromJson(const QByteArray &json)
{
    const auto object = objectOf(json);
    if (!object)
        return std::nullopt;
    AuthTokens tokens;
    if (!readText(*object, QStringLiteral("email"), tokens.email)
        || !readText(*object, QStringLiteral("accessToken"), tokens.accessToken)
        || !readOptionalText(*object, QStringLiteral("idToken"), tokens.idToken)
        || !readText(*object, QStringLiteral("refreshToken"), tokens.refreshToken)
        || !readText(*object, QStringLiteral("region"), tokens.region)
        || !readText(*object, QStringLiteral("clientId"), tokens.clientId))
        return std::nullopt;
    std::optional<QString> server;
    // A missing or null server becomes an empty text, which toJson leaves out again, so a record
    // without a server survives reading and writing.
    if (!readOptionalText(*object, QStringLiteral("server"), server))
        return std::nullopt;
    tokens.server = server.value_or(QString());
    const QJsonValue expires = object->value(QStringLiteral("expiresAt"));
    if (!expires.isDouble())
        return std::nullopt;
    const double seconds = expires.toDouble();
    // Must come before the conversion: at the limit, 1e12 seconds make 1e15 milliseconds, which
    // fit in qint64, whereas llround has no defined result for a value out of range.
    if (!std::isfinite(seconds) || std::abs(seconds) > maxReferenceSeconds)
        return std::nullopt;
    // Rounding recovers the whole millisecond when the fraction has no exact binary form. For
    // example, 1.25 gives 1250, and the result is 978307201250 ms since the Unix epoch.
    tokens.expiresAt = QDateTime::fromMSecsSinceEpoch(referenceEpochMs + std::llround(seconds * 1000.0), Qt::UTC);
    return tokens;
}

// The expiry is divided as a double to keep its milliseconds: 978307201250 minus the 2001 offset
// is 1250, written as 1.25.
QByteArray AuthTokens::toJson() const
{
    QJsonObject object{
        {QStringLiteral("email"), email},
        {QStringLiteral("accessToken"), accessToken},
        {QStringLiteral("refreshToken"), refreshToken},
        {QStringLiteral("expiresAt"), double(expiresAt.toMSecsSinceEpoch() - referenceEpochMs) / 1000.0},
        {QStringLiteral("region"), region},
        {QStringLiteral("clientId"), clientId},
    };
    if (idToken)
        object.insert(QStringLiteral("idToken"), *idToken);
    if (!server.isEmpty())
        object.insert(QStringLiteral("server"), server);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
