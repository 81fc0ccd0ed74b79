#include "views/note/LineCut.h"

#include "text/Graphemes.h"

#include <QTextLayout>

namespace LineCut {

int lineCount(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++count;
    }
    layout.endLayout();
    return count;
}

QString head(const QString &text, const QFont &font, qreal width, int lines)
{
    if (width < 1 || lines < 1)
        return {};
    if (lineCount(text, font, width) <= lines)
        return text;
    // Find the smallest cut (in characters) that fits: more cut never needs
    // more lines, so a binary search over the character boundaries holds.
    const QList<qsizetype> bounds = Graphemes::boundaries(text);
    qsizetype low = 1;
    qsizetype high = bounds.size() - 1; // cutting everything leaves "…" alone
    while (low < high) {
        const qsizetype mid = low + (high - low) / 2;
        if (lineCount(QStringLiteral("…") + text.mid(bounds[mid]), font, width) <= lines)
            high = mid;
        else
            low = mid + 1;
    }
    return QStringLiteral("…") + text.mid(bounds[low]);
}

} // namespace LineCut
