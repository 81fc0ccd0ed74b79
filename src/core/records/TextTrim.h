#pragma once

#include <QString>

// The two white-space rules of the records. Every character they remove lies in the
// Basic Multilingual Plane, so they work on UTF-16 units.

// Blank: nothing is left after removing space separators (Unicode Zs) and tabs from
// both ends. Line breaks are not removed, so a text of line breaks is not blank.
bool isBlankText(const QString &text);

// The trimming of edited texts: removes from both ends every separator (Unicode Z:
// space, line and paragraph separators) and U+0009..U+000D and U+0085, so spaces,
// tabs and line breaks alike.
QString trimEditText(const QString &text);
