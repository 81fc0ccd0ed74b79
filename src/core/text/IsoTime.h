#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// ISO 8601 internet date-times (RFC 3339) as the server and the local files
// write them. Both functions are pure and may be called from any thread.

// The instant in UTC with three fractional digits: 2024-03-05T07:08:09.123Z.
// An invalid instant gives the empty text.
QString isoNow(const QDateTime &instant = QDateTime::currentDateTimeUtc());

// Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)", nothing looser: no
// date alone, no lower-case "t"/"z", no offset without its colon, no space or
// line break around it. The result is the instant in UTC, exact to the
// millisecond (fraction digits past the third are dropped, not rounded).
// Unreadable or out-of-range text gives no value.
std::optional<QDateTime> parseISO(const QString &text);
std::optional<QDateTime> parseISO(const std::optional<QString> &text);
