/*
 * Decides which addresses may be used and builds paths and queries from untreated text. The
 * functions keep no state. NotesAPI encodes ids and values here, and putChunk runs parse before
 * carriesSecrets, which needs a scheme and a host to judge.
 */
#include "server/ServerAddress.h"

#include <QHostAddress>

namespace ServerAddress {

QString trimmed(const QString &base)
{
    qsizetype start = 0;
    qsizetype end = base.size();
    auto trimmable = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char(' '); };
    while (start < end && trimmable(base.at(start)))
        ++start;
    // Stopping at `start` keeps a text of only slashes and spaces from running past its beginning;
    // it gives the empty text.
    while (end > start && trimmable(base.at(end - 1)))
        --end;
    return base.mid(start, end - start);
}

std::optional<QUrl> parse(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    // The host test also catches "localhost:8080", where "localhost" is read as the scheme and no
    // host is left.
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    // Only literal IP addresses parse here and no name is looked up, so a name other than
    // localhost is refused even if it resolves to this computer.
    if (!address.setAddress(host))
        return false;
    return address.isLoopback();
}

bool carriesSecrets(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        return true;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        return isLoopbackHost(url.host());
    return false;
}

QString segment(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString queryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString query(const QList<std::pair<QString, QString>> &items)
{
    QString text;
    for (const auto &[name, value] : items) {
        // The text is empty only before the first item: q "a b" and folder "x&y" give
        // "?q=a%20b&folder=x%26y".
        text += text.isEmpty() ? QLatin1Char('?') : QLatin1Char('&');
        text += queryValue(name) + QLatin1Char('=') + queryValue(value);
    }
    return text;
}

QString liveURL(const QString &baseURL, const QString &language, qint64 offsetMs)
{
    // Trimming comes first, since a leading space would hide the scheme and a trailing "/" would
    // double the one before "v1".
    QString base = trimmed(baseURL);
    if (base.startsWith(QLatin1String("https://")))
        base = QStringLiteral("wss://") + base.mid(8);
    else if (base.startsWith(QLatin1String("http://")))
        base = QStringLiteral("ws://") + base.mid(7);
    return base + QStringLiteral("/v1/live?language=") + queryValue(language) + QStringLiteral("&offset_ms=")
           + QString::number(offsetMs);
}

} // namespace ServerAddress
