#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// Day labels of the notes list. Days are calendar days in the given time zone
// (the user's own by default), not 24-hour spans, so the labels stay right
// across midnight and daylight-saving changes. Pure; any thread.
namespace DayLabel {

// "오늘 화요일", "어제 월요일", "03.05 화요일", "2023.12.30 토요일"; the English
// form when the UI language is English. An invalid date gives the empty text.
QString text(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime(),
             const QTimeZone &zone = QTimeZone::systemTimeZone());

// "Today, Tuesday", "Yesterday, Monday", "Tue, Mar 5", "Sat, Dec 30, 2023".
QString english(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime(),
                const QTimeZone &zone = QTimeZone::systemTimeZone());

// "%d:%02d" of whole minutes (not capped at 59) and seconds; the empty text for
// nothing or a length that is not positive.
QString minutes(std::optional<qint64> ms);

} // namespace DayLabel
