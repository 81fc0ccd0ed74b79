#pragma once

#include <QString>

// The white-space rules of typed and edited texts. Every character they remove lies
// in the Basic Multilingual Plane, so they work on UTF-16 units.

// White space within a line: the tab and every Unicode space separator (Zs, such as
// U+0020, U+00A0 and U+3000). Line breaks are not.
bool isSpaceOrTab(QChar c);

// `text` without the spaces and tabs at both ends; line breaks stay.
QString trimSpacesTabs(const QString &text);

// Blank: nothing is left after trimSpacesTabs, so a text of line breaks is not blank.
bool isBlankText(const QString &text);

// The trimming of edited texts: removes from both ends every separator (Unicode Z:
// space, line and paragraph separators) and U+0009..U+000D and U+0085, so spaces,
// tabs and line breaks alike.
QString trimEditText(const QString &text);

// `text` without the UTF-16 units `drop` accepts at either end.
template <typename Drop>
QString trimEnds(const QString &text, Drop drop)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && drop(text.at(begin)))
        ++begin;
    while (end > begin && drop(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}
