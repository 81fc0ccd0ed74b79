#include "texts/TimeTexts.h"

#include "text/IsoTime.h"
#include "text/Lang.h"

#include <QLocale>

QString dateText(const std::optional<QString> &iso, bool korean, const QTimeZone &zone)
{
    const std::optional<QDateTime> instant = parseISO(iso);
    if (!instant)
        return {};
    const QDateTime local = instant->toTimeZone(zone);
    if (Lang::isEnglish() && !korean)
        return QLocale(QStringLiteral("en_US")).toString(local, QStringLiteral("MMM d, h:mm AP"));
    return QLocale(QStringLiteral("ko_KR")).toString(local, QStringLiteral("M'월' d'일' AP h:mm"));
}

QString durationText(std::optional<qint64> ms)
{
    if (!ms || *ms < 1)
        return {};
    const qint64 v = *ms;
    if (v >= 3'600'000) {
        const QString hours = QString::number(v / 3'600'000);
        const QString mins = QString::number((v / 60'000) % 60);
        return T(hours + QStringLiteral("시간 ") + mins + QStringLiteral("분"),
                 hours + QStringLiteral(" hr ") + mins + QStringLiteral(" min"));
    }
    if (v >= 60'000) {
        const QString mins = QString::number(v / 60'000);
        return T(mins + QStringLiteral("분"), mins + QStringLiteral(" min"));
    }
    const QString secs = QString::number(v / 1000);
    return T(secs + QStringLiteral("초"), secs + QStringLiteral(" sec"));
}

QString secondsText(std::optional<qint64> ms)
{
    if (!ms || *ms < 0)
        return QStringLiteral("—");
    const qint64 v = *ms;
    if (v < 60'000) {
        // asprintf formats in the C locale: always a decimal point.
        const QString secs = QString::asprintf("%.1f", static_cast<double>(v) / 1000.0);
        return T(secs + QStringLiteral("초"), secs + QStringLiteral(" sec"));
    }
    const QString mins = QString::number(v / 60'000);
    const QString secs = QString::number((v % 60'000) / 1000);
    return T(mins + QStringLiteral("분 ") + secs + QStringLiteral("초"),
             mins + QStringLiteral(" min ") + secs + QStringLiteral(" sec"));
}
