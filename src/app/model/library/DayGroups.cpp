/*
 * Turns start times into calendar days, marks the rows where the day changes and words the header
 * for a day.
 */
#include "model/library/DayGroups.h"

#include "texts/DayLabel.h"
#include "text/IsoTime.h"
#include "text/Lang.h"

namespace DayGroups {

QDate dayOf(const std::optional<QString> &startedAt, const QTimeZone &zone)
{
    const std::optional<QDateTime> start = parseISO(startedAt);
    // The zone is applied before the date is taken: 23:30 UTC already belongs to the next day at
    // +09:00.
    return start ? start->toTimeZone(zone).date() : QDate();
}

QList<bool> starts(const QList<QDate> &days)
{
    QList<bool> out;
    out.reserve(days.size());
    // Invalid dates compare equal, so adjacent undated rows share one group.
    for (qsizetype i = 0; i < days.size(); ++i)
        out.append(i == 0 || days[i] != days[i - 1]);
    return out;
}

QString label(const QDate &day, const QDateTime &now, const QTimeZone &zone)
{
    if (!day.isValid())
        return T(u"날짜 없음"_qs, u"No date"_qs);
    // Noon is on the wall clock of every day, daylight-saving changes included.
    return DayLabel::text(QDateTime(day, QTime(12, 0), zone), now, zone);
}

} // namespace DayGroups
