#pragma once

#include "documents/Compare.h"

#include <QString>

#include <optional>

// Rules of the note panel's tools: the player bar, the memo tab, the ask tab and
// the comparison summary. Pure; texts in the UI language of the moment.

namespace PlayerRules {
// The length the slider spans, never below 1 ms: the recording's duration when
// it is at least 2 ms, else the player's own (a recording without durationMs
// still seeks), else 1.
double length(std::optional<qint64> durationMs, qint64 playerDurationMs);
// The slider's value: the drag while there is one, else position / length
// capped at 1.
double fraction(qint64 positionMs, double length, std::optional<double> drag);
// Where a released drag seeks to: drag × length truncated toward zero.
qint64 seekTarget(double drag, double length);
// "position / duration" as clock texts; an absent duration reads 00:00.
QString timeText(qint64 positionMs, std::optional<qint64> durationMs);
} // namespace PlayerRules

namespace MemoRules {
// Whether an autosave run may go on to wait and save: only for the note the
// editors were loaded for, only when the text differs from the saved memo, and
// never past the limit (that is refused with tooLongText instead).
bool shouldSave(const std::optional<QString> &loadedFor, const std::optional<QString> &selection,
                const QString &memo, const std::optional<QString> &savedMemo);
bool tooLong(const QString &memo);
// Shown under the memo while it is past the limit; empty otherwise.
QString tooLongText(const QString &memo);
bool contextSavable(const QString &context, const std::optional<QString> &saved);
QString contextCounter(const QString &context);
} // namespace MemoRules

namespace AskRules {
// The Ask button: enabled unless a question is in flight or the field holds only
// spaces and tabs.
bool canSend(const QString &question, bool asking);
// What the field holds after Return or the button: unchanged while a question
// is in flight, else empty (also when the model ignores a blank question).
QString afterSend(const QString &question, bool asking);
// Whether sending calls the model at all.
bool sends(bool asking);
QStringList suggestions();
} // namespace AskRules

namespace CompareTexts {
// "1234 different characters · 12.3%": the rate with one decimal, always with a
// decimal point; empty without a distance or when both sides count 0.
QString difference(const CompareResult &result);
QString truncatedNote(const CompareResult &result); // empty unless truncated
QString unalignedNote(const CompareResult &result); // empty when aligned
QString onlyOurs(const CompareResult &result);
QString onlyOther(const CompareResult &result);
// "1234 chars" / "1234자"; "—" without a result.
QString chars(const std::optional<CompareResult> &result, bool ours);
} // namespace CompareTexts
