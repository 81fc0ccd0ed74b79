#pragma once

#include <QString>
#include <QStringList>

namespace Vocabulary {
inline constexpr int maxTermChars = 40;
inline constexpr int maxTerms = 300;
} // namespace Vocabulary

// Appends each added term (trimmed of spaces and tabs) that is not empty, has
// at most 40 characters and is not in the list yet; keeps the first 300.
QStringList mergedVocabulary(const QStringList &current, const QStringList &adding);

// What a vocabulary merge left out, so that the caller can say so.
struct VocabularyMerge
{
    QStringList terms;
    QStringList tooLong; // trimmed terms over the length limit
    QStringList cutOff;  // terms that did not fit under the list limit
    QString notice() const; // a ready message, empty when nothing was left out
};
VocabularyMerge mergeVocabulary(const QStringList &current, const QStringList &adding);
