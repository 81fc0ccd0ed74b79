/*
 * Merges new terms into a vocabulary list and words a message about what was left out.
 * mergeVocabulary sorts the terms into kept, too long and cut off; mergedVocabulary returns just
 * the kept ones, and notice() turns the other two lists into text.
 */
#include "documents/Names.h"

#include "text/Graphemes.h"
#include "text/Lang.h"
#include "text/TextTrim.h"

VocabularyMerge mergeVocabulary(const QStringList &current, const QStringList &adding)
{
    VocabularyMerge merge;
    merge.terms = current;
    for (const QString &raw : adding) {
        const QString term = trimSpacesTabs(raw);
        // Tested before the length, so an overlong term already in the list stays and isn't
        // reported. The match is case-sensitive.
        if (term.isEmpty() || merge.terms.contains(term))
            continue;
        if (Graphemes::count(term) > Vocabulary::maxTermChars) {
            if (!merge.tooLong.contains(term))
                merge.tooLong.append(term);
            continue;
        }
        merge.terms.append(term);
    }
    // Cut from the end, so earlier terms win: 298 held plus 5 new make 303, and the last 3 go to
    // cutOff.
    if (merge.terms.size() > Vocabulary::maxTerms) {
        merge.cutOff = merge.terms.mid(Vocabulary::maxTerms);
        merge.terms.resize(Vocabulary::maxTerms);
    }
    return merge;
}

QStringList mergedVocabulary(const QStringList &current, const QStringList &adding)
{
    return mergeVocabulary(current, adding).terms;
}

QString VocabularyMerge::notice() const
{
    QStringList parts;
    if (!cutOff.isEmpty()) {
        // The terms are filled in last, so a "%1" inside one isn't replaced.
        parts.append(T(QStringLiteral("어휘 목록은 %1개까지만 저장되어 %2개를 넣지 못했습니다: %3"),
                       QStringLiteral("The vocabulary keeps at most %1 terms, so %2 weren't added: %3"))
                         .arg(Vocabulary::maxTerms)
                         .arg(cutOff.size())
                         .arg(cutOff.join(QStringLiteral(", "))));
    }
    if (!tooLong.isEmpty()) {
        parts.append(T(QStringLiteral("%1자가 넘는 용어는 넣지 못했습니다: %2"),
                       QStringLiteral("Terms longer than %1 characters weren't added: %2"))
                         .arg(Vocabulary::maxTermChars)
                         .arg(tooLong.join(QStringLiteral(", "))));
    }
    return parts.join(u'\n');
}
