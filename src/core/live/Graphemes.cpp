/*
 * Counts and cuts text by grapheme cluster, so that a cut never splits one. count, first and last
 * try a cheap scan and use plain UTF-16 lengths when it passes; otherwise they step a boundary
 * finder through the text, from the front or from the back.
 */
#include "live/Graphemes.h"

#include <QTextBoundaryFinder>

namespace {

// Plain ASCII and precomposed Hangul without combining jamo have one cluster per
// UTF-16 unit except around CR LF; checking that first keeps the common case cheap.
bool oneUnitPerCluster(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\r')
            return false;
        // Combining marks start at U+0300. Whatever is neither below it nor a Hangul syllable,
        // surrogates included, goes to the boundary finder.
        if (u < 0x0300)
            continue;
        if (u >= 0xAC00 && u <= 0xD7A3)
            continue;
        return false;
    }
    return true;
}

} // namespace

namespace Graphemes {

qsizetype count(const QString &text)
{
    if (oneUnitPerCluster(text))
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

QString first(const QString &text, qsizetype n)
{
    if (n <= 0)
        return QString();
    if (oneUnitPerCluster(text))
        return text.left(n);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype pos = 0;
    // For "e", U+0301, "x" and n = 1 the first boundary is 2, so the letter keeps its mark. -1
    // means the text ran out before n clusters.
    while (seen < n && (pos = finder.toNextBoundary()) != -1)
        ++seen;
    if (pos == -1)
        return text;
    return text.left(pos);
}

QString last(const QString &text, qsizetype n)
{
    if (n <= 0)
        return QString();
    if (oneUnitPerCluster(text))
        return text.right(n);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype seen = 0;
    qsizetype pos = text.size();
    // Walks back from the end; reaching 0 first means the whole text is returned.
    while (seen < n && pos > 0) {
        pos = finder.toPreviousBoundary();
        if (pos == -1) {
            pos = 0;
            break;
        }
        ++seen;
    }
    return text.mid(pos);
}

// Gives the same result as last(text, 1), but always through the boundary finder.
QString lastOne(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype pos = finder.toPreviousBoundary();
    return text.mid(pos < 0 ? 0 : pos);
}

} // namespace Graphemes
