/*
 * Counts and cuts text by grapheme cluster. count, first, last and boundaries try a shortcut
 * first: where each UTF-16 unit is its own cluster, plain unit arithmetic gives the answer. Other
 * texts are walked with QTextBoundaryFinder, from the end for last and lastOne. Positions are
 * UTF-16 offsets, while the `n` of a caller counts clusters.
 */
#include "text/Graphemes.h"

#include <QTextBoundaryFinder>

namespace {

// Plain ASCII and precomposed Hangul without combining jamo have one cluster per
// UTF-16 unit except around CR LF; checking that first keeps the common case cheap.
bool oneUnitPerCluster(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // CR LF is one cluster of two units, so a CR sends the text to the finder; an LF without
        // one stands alone.
        if (u == u'\r')
            return false;
        // The combining marks start at U+0300, so nothing below it joins the unit before it.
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
    while (seen < n && (pos = finder.toNextBoundary()) != -1)
        ++seen;
    // The text ran out before `n` clusters: with two clusters and n = 3, the third step returns
    // -1. With n = 2 the loop ends at text.size() instead.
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
    // Steps back one cluster a turn and stops at offset 0, so a text with fewer than `n` clusters
    // comes back whole.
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

QString lastOne(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype pos = finder.toPreviousBoundary();
    return text.mid(pos < 0 ? 0 : pos);
}

QList<qsizetype> boundaries(const QString &text)
{
    QList<qsizetype> out{0};
    if (oneUnitPerCluster(text)) {
        for (qsizetype i = 1; i <= text.size(); ++i)
            out.append(i);
        return out;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder returns -1 once it is past the end, which ends the loop; text.size() has been
    // appended by then.
    for (qsizetype b = finder.toNextBoundary(); b > 0; b = finder.toNextBoundary())
        out.append(b);
    return out;
}

QStringList split(const QString &text)
{
    const QList<qsizetype> bounds = boundaries(text);
    QStringList out;
    // `bounds` holds at least the 0, so the size is not negative; an empty text gives {0} and no
    // pieces.
    out.reserve(bounds.size() - 1);
    for (qsizetype k = 0; k + 1 < bounds.size(); ++k)
        out.append(text.mid(bounds[k], bounds[k + 1] - bounds[k]));
    return out;
}

} // namespace Graphemes
