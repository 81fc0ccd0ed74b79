#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Character counts and cuts that a person would check count user-perceived
// characters (extended grapheme clusters): one Hangul syllable, one emoji with its
// modifiers, one letter with its combining marks each count as one. Pure
// functions, safe on any thread.
namespace Graphemes {

qsizetype count(const QString &text);

// The first / last `n` user-perceived characters (the whole text when shorter).
QString first(const QString &text, qsizetype n);
QString last(const QString &text, qsizetype n);

// The last user-perceived character, or "" for an empty text.
QString lastOne(const QString &text);

// The UTF-16 offsets where characters start, then text.size(): character k spans
// [b[k], b[k + 1]). An empty text gives {0}.
QList<qsizetype> boundaries(const QString &text);

// The text cut into its user-perceived characters.
QStringList split(const QString &text);

} // namespace Graphemes
