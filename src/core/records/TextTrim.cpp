/*
 * Tests and trims text by two different character sets, so a lone line feed is not blank although
 * trimEditText reduces it to nothing.
 */
#include "records/TextTrim.h"

namespace {

bool isBlankChar(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

bool isEditTrimChar(QChar c)
{
    const char16_t u = c.unicode();
    // These are control characters without a separator category, so the switch below would miss
    // them.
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

bool isBlankText(const QString &text)
{
    for (const QChar c : text) {
        if (!isBlankChar(c))
            return false;
    }
    return true;
}

QString trimEditText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isEditTrimChar(text.at(begin)))
        ++begin;
    // Stopping at begin keeps an all-white text from being scanned twice.
    while (end > begin && isEditTrimChar(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}
