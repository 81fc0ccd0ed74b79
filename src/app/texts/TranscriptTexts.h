#pragma once

#include "audio/gaps/InputGap.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// The time texts of the transcript pane. Pure; any thread.
namespace TranscriptTexts {

// The time of day `ms` into a recording that began at `base`, "HH:mm:ss" on a
// 24-hour clock in `zone` whatever the UI language (the date is dropped, so a
// recording that crosses midnight reads 00:00:05); without a base, the position
// in the recording as clock().
QString wallClock(const std::optional<QDateTime> &base, qint64 ms,
                  const QTimeZone &zone = QTimeZone::systemTimeZone());

// A gap's time line: "From 14:03:27" / "14:03:27부터" while open, else
// "start ~ end · length".
QString gapTime(const InputGap &gap, const std::optional<QDateTime> &base,
                const QTimeZone &zone = QTimeZone::systemTimeZone());
QString gapSymbol(const InputGap &gap); // "moon.zzz" for sleep, else "speaker.slash"

// The tooltip of a paragraph's time button.
QString playHelp(qint64 startMs);
// "Edited" / "Auto-corrected" and its tooltip.
QString correctionMark(std::optional<bool> edited);
QString correctionHelp(const QString &original);

} // namespace TranscriptTexts
