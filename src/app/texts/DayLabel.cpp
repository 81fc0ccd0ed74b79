#include "texts/DayLabel.h"

#include "text/Lang.h"

namespace {

// Indexed by QDate::dayOfWeek() % 7, so Sunday (7) comes first.
const char16_t *const koreanWeekdays[] = {u"일요일", u"월요일", u"화요일", u"수요일",
                                          u"목요일", u"금요일", u"토요일"};
const char *const englishWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
const char *const englishMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

enum class Day { today, yesterday, other };

struct LocalDays
{
    QDate date;
    QDate now;
    Day day = Day::other;
};

// The dates of both instants as the clock on the wall in `zone` shows them.
LocalDays localDays(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    LocalDays days;
    days.date = date.toTimeZone(zone).date();
    days.now = now.toTimeZone(zone).date();
    if (days.date == days.now)
        days.day = Day::today;
    else if (days.date == days.now.addDays(-1))
        days.day = Day::yesterday;
    return days;
}

} // namespace

namespace DayLabel {

QString text(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    if (Lang::isEnglish())
        return english(date, now, zone);
    if (!date.isValid() || !now.isValid())
        return {};
    const LocalDays days = localDays(date, now, zone);
    const QString weekday = QString::fromUtf16(koreanWeekdays[days.date.dayOfWeek() % 7]);
    switch (days.day) {
    case Day::today:
        return QStringLiteral("오늘 ") + weekday;
    case Day::yesterday:
        return QStringLiteral("어제 ") + weekday;
    case Day::other:
        break;
    }
    QString label = QString::asprintf("%02d.%02d", days.date.month(), days.date.day());
    if (days.date.year() != days.now.year())
        label.prepend(QString::number(days.date.year()) + QLatin1Char('.'));
    return label + QLatin1Char(' ') + weekday;
}

QString english(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    if (!date.isValid() || !now.isValid())
        return {};
    const LocalDays days = localDays(date, now, zone);
    const QString weekday = QLatin1String(englishWeekdays[days.date.dayOfWeek() % 7]);
    switch (days.day) {
    case Day::today:
        return QStringLiteral("Today, ") + weekday;
    case Day::yesterday:
        return QStringLiteral("Yesterday, ") + weekday;
    case Day::other:
        break;
    }
    QString label = weekday.left(3) + QStringLiteral(", ")
        + QLatin1String(englishMonths[days.date.month() - 1]) + QLatin1Char(' ')
        + QString::number(days.date.day());
    if (days.date.year() != days.now.year())
        label += QStringLiteral(", ") + QString::number(days.date.year());
    return label;
}

QString minutes(std::optional<qint64> ms)
{
    if (!ms || *ms <= 0)
        return {};
    return QString::asprintf("%lld:%02d", static_cast<long long>(*ms / 60'000),
                             static_cast<int>((*ms / 1000) % 60));
}

} // namespace DayLabel
