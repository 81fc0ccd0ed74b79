/*
 * Sorts characters into two white-space sets, one that spares line breaks and one that includes
 * them, and trims or tests texts with them.
 */
#include "text/TextTrim.h"

#include <algorithm>

namespace {

bool isEditTrimChar(QChar c)
{
    const char16_t u = c.unicode();
    // Unicode classes these as control characters, not separators, so the category switch below
    // would miss them.
    if ((u >= 0x09 && u <= 0x0D) || u == 0x85)
        return true;
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isSpaceOrTab(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimSpacesTabs(const QString &text)
{
    return trimEnds(text, isSpaceOrTab);
}

bool isBlankText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), isSpaceOrTab);
}

QString trimEditText(const QString &text)
{
    return trimEnds(text, isEditTrimChar);
}
