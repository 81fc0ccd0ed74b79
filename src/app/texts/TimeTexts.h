#pragma once

#include <QString>
#include <QTimeZone>

#include <optional>

// Date, duration and measured-time texts of the views, in the UI language.
// Pure; any thread.

// "Mar 5, 3:07 PM" (English UI) or "3월 5일 오후 3:07" (Korean UI, or whenever
// `korean` is set), in `zone` (the user's own by default). Absent or unreadable
// ISO text gives the empty text.
QString dateText(const std::optional<QString> &iso, bool korean = false,
                 const QTimeZone &zone = QTimeZone::systemTimeZone());

// Whole units, rounded down: "1 hr 0 min", "1 min", "0 sec" / "1시간 0분",
// "1분", "0초". Absent or below 1 ms gives the empty text.
QString durationText(std::optional<qint64> ms);

// A measured time: "12.3 sec" / "12.3초" below a minute, else "1 min 5 sec" /
// "1분 5초". Absent or negative gives "—".
QString secondsText(std::optional<qint64> ms);
