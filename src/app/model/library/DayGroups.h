#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <optional>

// Day grouping of the notes list. The list keeps the server's order and is never
// sorted here: a row opens a new group unless the row just above it lies on the
// same calendar day, so days that the server interleaves give two groups with the
// same header. Pure; any thread.
namespace DayGroups {

// The calendar day on which a recording started, in `zone`; an invalid date when
// the start is absent or no ISO-8601 time.
QDate dayOf(const std::optional<QString> &startedAt, const QTimeZone &zone);

// For each row, whether it opens a group.
QList<bool> starts(const QList<QDate> &days);

// The header of a group: the day label ("오늘 화요일" …) or "날짜 없음" / "No date".
QString label(const QDate &day, const QDateTime &now, const QTimeZone &zone);

} // namespace DayGroups
