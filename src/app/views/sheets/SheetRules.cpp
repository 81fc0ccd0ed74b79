/*
 * Answers each question from its arguments alone and keeps no state, so calls may come in any
 * order. Limits come from the records and template code, and several checks build on each other:
 * the counter and the over-limit test share one length, and the change test reuses the rule for
 * showing cells. Texts go through T at the moment of the call, so a caller that wants the new
 * language must call again.
 */
#include "views/sheets/SheetRules.h"

#include "model/SheetState.h"
#include "views/sheets/TemplateDraft.h"

#include "documents/Names.h"
#include "records/ItemDraft.h"
#include "records/LibraryRecords.h"
#include "text/Graphemes.h"
#include "text/Lang.h"
#include "text/TextTrim.h"

int SheetRules::maxTerms()
{
    return Vocabulary::maxTerms;
}

int SheetRules::maxQuestions()
{
    return TemplateDraft::maxQuestions;
}

int SheetRules::length(const QString &text)
{
    return int(Graphemes::count(text));
}

QString SheetRules::contextCounter(const QString &text)
{
    const QString counter = QString::number(length(text)) + u'/' + QString::number(RecordingLimits::context);
    return T(counter + u"자"_qs, counter);
}

// A text exactly at the limit still passes; only one more character is over.
bool SheetRules::contextOver(const QString &text)
{
    return length(text) > RecordingLimits::context;
}

bool SheetRules::contextOnSession(bool recording, const QString &selection)
{
    return SheetState::contextOnSession(recording, selection);
}

bool SheetRules::itemSaveEnabled(const QString &sectionType, const QString &due)
{
    return sectionType != QStringLiteral("action") || ItemDraft::validDue(due);
}

bool SheetRules::itemShowsCells(const QString &sectionType, int cellCount)
{
    return sectionType == QStringLiteral("table") && cellCount > 0;
}

// A cell beyond the named columns gets a numbered label counted from one: with two columns, index
// 2 gives "Column 3".
QString SheetRules::cellLabel(const QStringList &columns, int index)
{
    if (index >= 0 && index < columns.size())
        return columns[index];
    return T(u"칸 "_qs, u"Column "_qs) + QString::number(index + 1);
}

bool SheetRules::itemChanged(const QVariantMap &item, const QString &sectionType, const QString &text,
                             const QString &owner, const QString &due, const QStringList &cells)
{
    // Both sides differ in trimming: only the typed text is trimmed, so "Plan " against a stored
    // "Plan" is no change. A cleared field is no change either, yet a new owner or cell still
    // makes the whole item count as changed.
    const QString trimmed = trimEditText(text);
    if (!trimmed.isEmpty() && trimmed != item.value(u"text"_qs).toString())
        return true;
    if (sectionType == QStringLiteral("action")
        && (owner != item.value(u"owner"_qs).toString() || due != item.value(u"due"_qs).toString()))
        return true;
    // Cells count only for a table with at least one cell, so an empty list never reads as a
    // change.
    return itemShowsCells(sectionType, int(cells.size())) && cells != item.value(u"cells"_qs).toStringList();
}

bool SheetRules::nameEnabled(const QString &name)
{
    return !isBlankText(name);
}

// Any scope other than "from" and "segment" gets the wording for everything the speaker said.
QString SheetRules::scopeText(const QString &scope, const QString &current)
{
    if (scope == QStringLiteral("from"))
        return T(u"이 줄부터 끝까지"_qs, u"This line to the end"_qs);
    if (scope == QStringLiteral("segment"))
        return T(u"이 줄만"_qs, u"This line only"_qs);
    return T(u"'"_qs + current + u"'의 말 전체"_qs, u"Everything '"_qs + current + u"' said"_qs);
}

// Trimming comes before the cut so that leading white space does not use up the allowed length.
QString SheetRules::folderName(const QString &typed)
{
    return Graphemes::first(trimEditText(typed), RecordingLimits::folderName);
}

bool SheetRules::replaceEnabled(const QString &find, const QString &replacement)
{
    return !find.isEmpty() && find != replacement;
}

QString SheetRules::regenerateTitle(const QString &displayName)
{
    return T(u"'"_qs + displayName + u"' 양식으로 다시 만들기"_qs, u"Remake with '"_qs + displayName + u"'"_qs);
}

QString SheetRules::regenerateExplanation(bool isCurrent)
{
    if (isCurrent)
        return T(u"지금 문서와 같은 양식입니다. 다시 만들면 전사를 바탕으로 내용을 새로 정리합니다."_qs,
                 u"Same template as the current document. Remaking reorganizes the content from the transcript."_qs);
    return T(u"전사를 바탕으로 이 양식의 문서를 새로 만듭니다. 지금 문서는 이전 버전으로 남습니다."_qs,
             u"Makes a new document with this template from the transcript. The current document is kept as a previous version."_qs);
}

QString SheetRules::editedItemsLine(int kept, int dropped)
{
    // The counts may be -1, so each is raised to 0 before they are added. Otherwise 1 kept and -1
    // dropped would sum to 0 and hide the line.
    const int k = qMax(kept, 0);
    const int d = qMax(dropped, 0);
    if (k + d < 1)
        return {};
    return T(u"직접 고친 항목 "_qs + QString::number(k) + u"개는 새 문서로 옮기고, "_qs + QString::number(d)
                 + u"개는 새 양식에 맞는 자리가 없어 빠집니다."_qs,
             plural(k, u"edited item"_qs) + u" will move to the new document; "_qs + QString::number(d)
                 + u" will be dropped because the new template has no place for them."_qs);
}

QString SheetRules::clock(double ms)
{
    // The leading :: is needed: inside this class a plain clock would name this method. The cast
    // drops any fraction of a millisecond.
    return ::clock(qint64(ms));
}

QString SheetRules::vocabularyText(const QStringList &vocabulary)
{
    return vocabulary.join(QLatin1Char('\n'));
}

// Undoes vocabularyText, apart from trimming each line and leaving out blank ones: "a", an empty
// line and " b " give "a" and "b". Duplicates stay, and maxTerms is not applied here.
QStringList SheetRules::vocabularyList(const QString &text)
{
    QStringList list;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString entry = trimSpacesTabs(line);
        if (!entry.isEmpty())
            list.append(entry);
    }
    return list;
}
