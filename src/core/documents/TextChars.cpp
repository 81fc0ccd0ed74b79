#include "documents/TextChars.h"

#include <QTextBoundaryFinder>

namespace TextChars {

namespace {

// Below U+0300 every code unit is a character of its own, apart from CR LF,
// which is one cluster; that covers most of what these counts see without
// running the boundary finder.
bool simpleText(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x300 || c == u'\r')
            return false;
    }
    return true;
}

} // namespace

qsizetype count(const QString &text)
{
    if (simpleText(text))
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() > 0)
        ++n;
    return n;
}

QString prefix(const QString &text, qsizetype n)
{
    if (n <= 0)
        return QString();
    if (simpleText(text))
        return text.left(n);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype end = 0;
    while (seen < n) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
        ++seen;
    }
    return text.left(end);
}

QString trimSpacesTabs(const QString &text)
{
    // Every space separator lies in the BMP, so UTF-16 units suffice.
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace TextChars
