/*
 * Decides which name suggestions are listed, what each would be replaced with and which can be
 * changed in one go, and words the sheet and its badge. The rules keep no state: callers pass the
 * check and two maps keyed by heard text. sure() selects the rows for a joint change, and batch()
 * turns them into picks through pick(), which combines replacement() and vocabulary().
 */
#include "views/sheets/NamesRules.h"

#include "text/Lang.h"
#include "text/TextTrim.h"

namespace NamesRules {

QList<NameSuggestion> rows(const std::optional<NameCheck> &check, bool showDone)
{
    QList<NameSuggestion> out;
    if (!check)
        return out;
    for (const NameSuggestion &s : check->names)
        if (showDone || s.pending())
            out.append(s);
    return out;
}

QString replacement(const NameSuggestion &s, const Edits &edits)
{
    // The suggestion is used only when no edit exists. For "Jon" with the suggestion "John", an
    // edit " Joan " gives "Joan", while a cleared field gives an empty text and not "John".
    return trimSpacesTabs(edits.value(s.heard, s.suggestion));
}

bool vocabulary(const NameSuggestion &s, const Choices &vocab)
{
    // Looked up with find so that a stored "off" is told apart from no choice at all.
    const auto it = vocab.constFind(s.heard);
    return it != vocab.constEnd() ? *it : s.vocabularyByDefault();
}

Pick pick(const NameSuggestion &s, const Edits &edits, const Choices &vocab)
{
    return {s.heard, replacement(s, edits), vocabulary(s, vocab)};
}

QList<NameSuggestion> sure(const std::optional<NameCheck> &check, const Edits &edits)
{
    QList<NameSuggestion> out;
    if (!check)
        return out;
    // A row without a suggested spelling stays out even if the user typed one, and clearing a
    // row's field takes it out too.
    for (const NameSuggestion &s : check->pending())
        if (s.confidence == QStringLiteral("high") && !s.suggestion.isEmpty() && !replacement(s, edits).isEmpty())
            out.append(s);
    return out;
}

QList<Pick> batch(const std::optional<NameCheck> &check, const Edits &edits, const Choices &vocab)
{
    QList<Pick> out;
    // Goes through sure(), so the batch has as many picks as sure() has rows.
    for (const NameSuggestion &s : sure(check, edits))
        out.append(pick(s, edits, vocab));
    return out;
}

bool changeEnabled(const NameSuggestion &s, const Edits &edits, bool working)
{
    const QString r = replacement(s, edits);
    return !working && !r.isEmpty() && r != s.heard;
}

} // namespace NamesRules

int NamesTexts::badge(bool checking, bool hasCheck, int pending)
{
    // The order decides: a running check wins even over pending names. With no check running, a
    // check with 3 pending gives BadgePending and one with 0 gives BadgeOpen.
    if (checking)
        return BadgeChecking;
    if (!hasCheck)
        return BadgeCheck;
    return pending > 0 ? BadgePending : BadgeOpen;
}

QString NamesTexts::badgeText(int badge, int pending)
{
    switch (badge) {
    case BadgeChecking:
        return T(u"이름 점검 중"_qs, u"Checking names"_qs);
    case BadgeCheck:
        return T(u"이름 점검"_qs, u"Check names"_qs);
    case BadgeOpen:
        return T(u"이름 다시 점검"_qs, u"Check names again"_qs);
    // Stands for BadgePending, the only badge that shows the count.
    default:
        return T(u"이름 확인 "_qs + QString::number(pending) + u"개"_qs,
                 u"Check names ("_qs + QString::number(pending) + u")"_qs);
    }
}

QString NamesTexts::badgeHelp(int badge)
{
    if (badge == BadgePending)
        return T(u"잘못 받아 적은 듯한 이름과 바른 표기 제안"_qs,
                 u"Names that look mistranscribed, with suggested spellings"_qs);
    if (badge == BadgeChecking)
        return {};
    return T(u"전사에서 잘못 받아 적은 듯한 이름과 용어를 찾습니다"_qs,
             u"Finds names and terms that look mistranscribed"_qs);
}

QString NamesTexts::places(int count)
{
    return T(QString::number(count) + u"곳"_qs, plural(count, u"place"_qs));
}

QString NamesTexts::kindLabel(const QString &kind)
{
    // A throwaway suggestion carries the kind, so the labels stay defined in one place, in
    // NameSuggestion.
    NameSuggestion suggestion;
    suggestion.kind = kind;
    return suggestion.kindLabel();
}

QString NamesTexts::batchLabel(int sure)
{
    return T(u"확실한 것 모두 바꾸기 ("_qs, u"Change all sure ones ("_qs) + QString::number(sure) + u")"_qs;
}

QString NamesTexts::emptyText(bool checking)
{
    return checking ? QString() : T(u"확인할 이름이 없습니다."_qs, u"No names to check."_qs);
}

QString NamesTexts::placeholder(const QString &suggestion)
{
    return suggestion.isEmpty() ? T(u"바른 표기를 적어 주세요"_qs, u"Enter the correct spelling"_qs) : suggestion;
}
