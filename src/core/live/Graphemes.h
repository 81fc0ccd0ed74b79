#pragma once

#include <QString>

// Character counts of the live-text rules count user-perceived characters
// (extended grapheme clusters): one Hangul syllable, one emoji with its
// modifiers, one letter with its combining marks each count as one.
namespace Graphemes {

qsizetype count(const QString &text);

// The first / last `n` user-perceived characters (the whole text when shorter).
QString first(const QString &text, qsizetype n);
QString last(const QString &text, qsizetype n);

// The last user-perceived character, or "" for an empty text.
QString lastOne(const QString &text);

// Leading and trailing Unicode white space and line breaks removed.
inline QString trimmed(const QString &text) { return text.trimmed(); }

} // namespace Graphemes
