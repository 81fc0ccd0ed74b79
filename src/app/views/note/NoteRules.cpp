/*
 * Turns the plain numbers, strings and flags a QML binding can pass into the optionals and result
 * records the rule namespaces take, and hands back their answer. The functions are static and
 * share no state, so the arguments and the UI language decide the result. Limits and wordings sit
 * in the called rules, and a change to them belongs there.
 */
#include "views/note/NoteRules.h"

#include "views/note/LineCut.h"
#include "views/note/ToolRules.h"
#include "texts/ChipTexts.h"
#include "texts/CommandKeys.h"
#include "texts/TimeTexts.h"

#include "text/Lang.h"

namespace {
std::optional<qint64> present(double ms)
{
    return ms >= 0 ? std::optional(qint64(ms)) : std::nullopt;
}
std::optional<QString> present(const QString &id)
{
    return id.isEmpty() ? std::nullopt : std::optional(id);
}
} // namespace

double NoteRules::playerLength(double durationMs, double playerDurationMs)
{
    return PlayerRules::length(present(durationMs), qint64(playerDurationMs));
}

double NoteRules::playerFraction(double positionMs, double length, double drag)
{
    // The test is >= 0 because a drag to the very start, 0, must still override the playing
    // position.
    return PlayerRules::fraction(qint64(positionMs), length, drag >= 0 ? std::optional(drag) : std::nullopt);
}

double NoteRules::seekTarget(double drag, double length)
{
    return double(PlayerRules::seekTarget(drag, length));
}

QString NoteRules::playerTime(double positionMs, double durationMs)
{
    return PlayerRules::timeText(qint64(positionMs), present(durationMs));
}

bool NoteRules::memoShouldSave(const QString &loadedFor, const QString &selection, const QString &memo,
                               const QString &savedMemo)
{
    // `savedMemo` needs no conversion: the rule reads an absent saved memo as empty text anyway.
    return MemoRules::shouldSave(present(loadedFor), present(selection), memo, savedMemo);
}

QString NoteRules::memoTooLong(const QString &memo)
{
    return MemoRules::tooLongText(memo);
}

bool NoteRules::contextSavable(const QString &context, const QString &saved)
{
    return MemoRules::contextSavable(context, saved);
}

QString NoteRules::contextCounter(const QString &context)
{
    return MemoRules::contextCounter(context);
}

bool NoteRules::askCanSend(const QString &question, bool asking)
{
    return AskRules::canSend(question, asking);
}

QString NoteRules::askAfterSend(const QString &question, bool asking)
{
    return AskRules::afterSend(question, asking);
}

QStringList NoteRules::askSuggestions()
{
    return AskRules::suggestions();
}

QString NoteRules::headCut(const QString &text, const QFont &font, double width, int lines)
{
    return LineCut::head(text, font, width, lines);
}

QString NoteRules::folderEntry(const QString &name, const QString &noteFolder)
{
    // Two empty names compare equal, so the entry for no folder gets its mark on a note without a
    // folder.
    return ChipTexts::folderEntry(name.isEmpty() ? std::nullopt : std::optional(name), name == noteFolder);
}

QString NoteRules::undoHelp() { return CommandKeys::shown(CommandKeys::undoEdit()); }

QString NoteRules::clockText(double ms)
{
    return clock(qint64(ms));
}

QString NoteRules::styledItem(const QString &label, const QString &main, const QColor &colour)
{
    auto escaped = [](const QString &text) {
        // Escape first, then replace the line breaks; the other way round the inserted <br> would
        // itself be escaped and show as text. "a<b", a break and "c" become "a&lt;b<br>c".
        return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    };
    QString styled;
    if (!label.isEmpty())
        styled += QStringLiteral("<b>") + escaped(label) + QStringLiteral(": </b>");
    // HexRgb writes #rrggbb, so the colour's alpha is dropped.
    styled += QStringLiteral("<font color=\"") + colour.name(QColor::HexRgb) + QStringLiteral("\">")
              + escaped(main) + QStringLiteral("</font>");
    return styled;
}

QString NoteRules::compareDifference(int distance, int oursChars, int otherChars, bool truncated)
{
    CompareResult r;
    // A distance of 0 is a real result, two equal texts; a negative one leaves the field unset,
    // and the rule then returns an empty text.
    if (distance >= 0)
        r.distance = distance;
    r.oursChars = oursChars;
    r.otherChars = otherChars;
    r.truncated = truncated;
    return CompareTexts::difference(r);
}

QString NoteRules::compareTruncated(bool truncated)
{
    CompareResult r;
    // Only the flag is filled in, as truncatedNote reads nothing else of the record; if it comes
    // to read more, this must pass it too.
    r.truncated = truncated;
    return CompareTexts::truncatedNote(r);
}

QString NoteRules::compareUnaligned(bool aligned)
{
    CompareResult r;
    r.aligned = aligned;
    return CompareTexts::unalignedNote(r);
}

QString NoteRules::compareOnlyOurs(const QStringList &words)
{
    CompareResult r;
    r.onlyOurs = words;
    return CompareTexts::onlyOurs(r);
}

QString NoteRules::compareOnlyOther(const QStringList &words)
{
    CompareResult r;
    r.onlyOther = words;
    return CompareTexts::onlyOther(r);
}

QString NoteRules::compareChars(bool hasResult, int count)
{
    if (!hasResult)
        return CompareTexts::chars(std::nullopt, true);
    CompareResult r;
    // The count goes in as ours and the rule is asked for ours, so the same call serves the count
    // of either text.
    r.oursChars = count;
    return CompareTexts::chars(r, true);
}

QString NoteRules::seconds(double ms)
{
    return secondsText(ms >= 0 ? std::optional(qint64(ms)) : std::nullopt);
}
