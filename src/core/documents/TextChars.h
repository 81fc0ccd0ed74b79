#pragma once

#include <QString>

// Character counts of the document tools count user-perceived characters
// (grapheme clusters), so a Hangul syllable or a letter with a combining mark
// counts as one. Pure functions, safe on any thread.
namespace TextChars {

qsizetype count(const QString &text);

// The first `n` user-perceived characters of `text` (all of it when shorter).
QString prefix(const QString &text, qsizetype n);

// Removes the white space within a line (tabs and every Unicode space
// separator, such as U+00A0 and U+3000) at both ends; line breaks stay.
QString trimSpacesTabs(const QString &text);

} // namespace TextChars
