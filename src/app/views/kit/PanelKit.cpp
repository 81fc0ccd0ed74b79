/*
 * Gives the panel controls their symbols and texts, and shares a row's width among its chips.
 */
#include "views/kit/PanelKit.h"

#include "text/Lang.h"

#include <algorithm>
#include <limits>

QString PanelKit::sizeSymbol(bool expanded)
{
    return expanded ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                    : QStringLiteral("arrow.up.left.and.arrow.down.right");
}

QString PanelKit::sizeHelp(bool expanded)
{
    return expanded ? T(u"원래 크기로"_qs, u"Restore size"_qs) : T(u"넓게 보기"_qs, u"Expand"_qs);
}

QString PanelKit::closeHelp()
{
    return T(u"노트 창 닫기"_qs, u"Close note"_qs);
}

QString PanelKit::modeTitle(const QString &mode)
{
    // Any other mode reads as the summary.
    if (mode == QLatin1String("script"))
        return T(u"스크립트"_qs, u"Transcript"_qs);
    return T(u"요약"_qs, u"Summary"_qs);
}

QList<qreal> PanelKit::chipWidths(const QList<qreal> &natural, qreal room, qreal spacing, qreal floor)
{
    // The lower bound keeps an empty row from gaining a spacing.
    qreal left = room - spacing * std::max<qsizetype>(natural.size() - 1, 0);
    QList<qreal> sorted = natural;
    std::sort(sorted.begin(), sorted.end());
    // The common width: the narrow chips keep theirs and the rest share what
    // is left equally.
    qreal cap = std::numeric_limits<qreal>::infinity();
    // Widths 40, 100 and 200 in room 270 with spacing 10 leave 250. The first two fit their shares
    // of 83.3 and 105, 110 remains, and the last is cut to 110.
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const qreal share = left / qreal(sorted.size() - i);
        if (sorted.at(i) > share) {
            // The floor can make the row wider than the room.
            cap = std::max(share, floor);
            break;
        }
        left -= sorted.at(i);
    }
    QList<qreal> widths;
    widths.reserve(natural.size());
    // Goes through the unsorted list to keep the chips' order; an infinite cap leaves every width
    // natural.
    for (const qreal w : natural)
        widths.append(std::min(w, cap));
    return widths;
}

