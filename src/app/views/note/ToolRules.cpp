/*
 * Decides what the note tools show and allow: the player bar's numbers, when a memo or context can
 * be saved, when a question can be sent, and the lines of a text comparison. These are free
 * functions without state, and nullopt stands for an absent value. In the player rules, the result
 * of length is the scale for fraction and seekTarget, so both need the same one. Texts are put
 * together on each call in Korean and English, so a text already shown has to be asked for again
 * after a language switch.
 */
#include "views/note/ToolRules.h"

#include "records/LibraryRecords.h"
#include "text/Graphemes.h"
#include "text/Lang.h"
#include "text/TextTrim.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace PlayerRules {

// The note's own duration wins over the player's, and a value below 2 ms counts as unknown. An
// absent duration with a player length of 5000 gives 5000; with 0 it gives 1.0, so the result can
// serve as a divisor.
double length(std::optional<qint64> durationMs, qint64 playerDurationMs)
{
    if (durationMs && *durationMs >= 2)
        return double(*durationMs);
    if (playerDurationMs >= 2)
        return double(playerDurationMs);
    return 1.0;
}

double fraction(qint64 positionMs, double length, std::optional<double> drag)
{
    // A drag wins over the position and is returned as it came, without the cap below.
    if (drag)
        return *drag;
    // The cap holds the bar at its end when the position runs past the length: 61000 of 60000
    // gives 1.0. The lower bound on the length prevents a division by zero.
    return std::min(double(positionMs) / std::max(length, 1.0), 1.0);
}

qint64 seekTarget(double drag, double length)
{
    // Cuts to whole milliseconds: 0.25 of 61001 is 15250.25 and gives 15250.
    return qint64(std::trunc(drag * length));
}

QString timeText(qint64 positionMs, std::optional<qint64> durationMs)
{
    return clock(positionMs) + u" / "_s + clock(durationMs.value_or(0));
}

} // namespace PlayerRules

namespace MemoRules {

bool shouldSave(const std::optional<QString> &loadedFor, const std::optional<QString> &selection,
                const QString &memo, const std::optional<QString> &savedMemo)
{
    // The text must have been loaded for the note now selected, or one note's memo could be saved
    // on another.
    if (loadedFor != selection)
        return false;
    // An absent saved memo equals an empty one, so an untouched empty field causes no save.
    if (memo == savedMemo.value_or(QString()))
        return false;
    return !tooLong(memo);
}

// A memo of exactly the limit still passes. A grapheme takes at least one UTF-16 unit, so a size
// within the limit settles the answer without a count.
bool tooLong(const QString &memo)
{
    // Counting graphemes walks the text: only worth it once UTF-16 could be past.
    return memo.size() > RecordingLimits::memo && Graphemes::count(memo) > RecordingLimits::memo;
}

QString tooLongText(const QString &memo)
{
    if (!tooLong(memo))
        return {};
    const QString count = QString::number(Graphemes::count(memo));
    const QString limit = QString::number(RecordingLimits::memo);
    return T(u"메모는 "_s + limit + u"자까지 저장합니다(지금 "_s + count + u"자). 줄이면 다시 저장합니다."_s,
             u"Memos are saved up to "_s + limit + u" characters (now "_s + count
                 + u"). Shorten it and it saves again."_s);
}

bool contextSavable(const QString &context, const std::optional<QString> &saved)
{
    // Only the typed text is trimmed; the saved one is compared as stored. Length plays no part
    // here.
    return trimEditText(context) != saved.value_or(QString());
}

QString contextCounter(const QString &context)
{
    const QString counter = QString::number(Graphemes::count(context)) + u'/' + QString::number(RecordingLimits::context);
    return T(counter + u"자"_s, counter);
}

} // namespace MemoRules

namespace AskRules {

bool canSend(const QString &question, bool asking)
{
    return !asking && !trimSpacesTabs(question).isEmpty();
}

QString afterSend(const QString &question, bool asking)
{
    // While an answer is pending canSend refuses, so the typed question stays in the field instead
    // of being lost.
    return asking ? question : QString();
}

bool sends(bool asking)
{
    return !asking;
}

QStringList suggestions()
{
    return {T(u"무엇이 정해졌나요?"_s, u"What was decided?"_s),
            T(u"숫자나 날짜가 나온 부분을 알려 주세요."_s, u"Show me the parts with numbers or dates."_s),
            T(u"다음에 해야 할 일은 무엇인가요?"_s, u"What needs to be done next?"_s)};
}

} // namespace AskRules

namespace CompareTexts {

QString difference(const CompareResult &result)
{
    const std::optional<double> rate = result.differenceRate();
    // Tests presence, not value, so a distance of 0 is still reported. The rate is a fraction:
    // 0.125 prints as 12.5%.
    if (!result.distance || !rate)
        return {};
    // asprintf formats in the C locale: a decimal point whatever the user's locale.
    const QString percent = QString::asprintf("%.1f%%", *rate * 100.0);
    const QString n = QString::number(*result.distance);
    return T(u"서로 다른 글자 "_s + n + u"자 · "_s + percent, n + u" different characters · "_s + percent);
}

QString truncatedNote(const CompareResult &result)
{
    if (!result.truncated)
        return {};
    const QString n = QString::number(Compare::maxChars);
    return T(u"글이 길어 앞 "_s + n + u"자만 쟀습니다"_s,
             u"Text is long; compared only the first "_s + n + u" characters"_s);
}

QString unalignedNote(const CompareResult &result)
{
    if (result.aligned)
        return {};
    return T(u"붙여 넣은 글에 시각이 없어 줄을 맞추지 못했습니다"_s,
             u"Pasted text has no timestamps, so lines couldn't be aligned"_s);
}

QString onlyOurs(const CompareResult &result)
{
    if (result.onlyOurs.isEmpty())
        return {};
    return T(u"우리 쪽에만 나온 낱말: "_s, u"Words only in ours: "_s) + result.onlyOurs.join(u", "_s);
}

QString onlyOther(const CompareResult &result)
{
    if (result.onlyOther.isEmpty())
        return {};
    return T(u"Tiro 쪽에만 나온 낱말: "_s, u"Words only in Tiro: "_s) + result.onlyOther.join(u", "_s);
}

QString chars(const std::optional<CompareResult> &result, bool ours)
{
    if (!result)
        return u"—"_s;
    const QString n = QString::number(ours ? result->oursChars : result->otherChars);
    return T(n + u"자"_s, n + u" chars"_s);
}

} // namespace CompareTexts
