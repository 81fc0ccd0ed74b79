#include "text/IsoTime.h"

#include <QRegularExpression>

namespace {

// One compiled pattern per thread: the pattern object is then never shared
// between threads, and a list of many dates does not recompile it each time.
const QRegularExpression &isoPattern()
{
    thread_local const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9]{4})-([0-9]{2})-([0-9]{2})"
                       "T([0-9]{2}):([0-9]{2}):([0-9]{2})"
                       "(?:\\.([0-9]+))?"
                       "(?:Z|([+-])([0-9]{2}):([0-9]{2}))")));
    return pattern;
}

} // namespace

QString isoNow(const QDateTime &instant)
{
    if (!instant.isValid())
        return {};
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

std::optional<QDateTime> parseISO(const QString &text)
{
    const QRegularExpressionMatch m = isoPattern().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto number = [&m](int group) { return m.capturedView(group).toInt(); };

    const QDate date(number(1), number(2), number(3));
    // Only the first three fraction digits count: the result is exact to the millisecond.
    const QString fraction = m.captured(7).left(3).leftJustified(3, QLatin1Char('0'));
    const QTime time(number(4), number(5), number(6), fraction.toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;

    int offsetSeconds = 0;
    if (m.hasCaptured(8)) {
        const int hours = number(9);
        const int minutes = number(10);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (m.capturedView(8) == u"-" ? -1 : 1);
    }
    // Shifting a UTC reading by the offset takes any syntactically valid offset,
    // also the ones past the ±14 h that a QTimeZone would accept.
    const QDateTime instant = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    if (!instant.isValid())
        return std::nullopt;
    return instant;
}

std::optional<QDateTime> parseISO(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return parseISO(*text);
}
