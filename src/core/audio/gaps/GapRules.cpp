/*
 * Maintains a recording's gap list and finds where its gaps are shown. noteGap folds InputWatch
 * events into the list one by one, and the list it returns is what place and totalText take as
 * input.
 */
#include "audio/gaps/GapRules.h"

#include <algorithm>

QList<InputGap> noteGap(QList<InputGap> gaps, const InputWatch::Event &event)
{
    if (event.kind != InputWatch::Event::Kind::slept) {
        // A sleep arrives already closed, so it skips this search and cannot overwrite an open gap
        // of the same source.
        for (qsizetype i = gaps.size() - 1; i >= 0; --i) {
            if (gaps.at(i).source == event.gap.source && !gaps.at(i).endMs) {
                gaps[i] = event.gap;
                return gaps;
            }
        }
    }
    gaps.append(event.gap);
    return gaps;
}

namespace GapRules {

Placement place(QList<InputGap> gaps, const QList<SegmentStart> &segments)
{
    std::stable_sort(gaps.begin(), gaps.end(),
                     [](const InputGap &a, const InputGap &b) { return a.startMs < b.startMs; });
    Placement placement;
    for (const InputGap &gap : std::as_const(gaps)) {
        // With segments starting at 0, 5000 and 9000, a gap begun at 5000 goes before the one at
        // 9000.
        const auto next = std::find_if(segments.cbegin(), segments.cend(),
                                       [&](const SegmentStart &s) { return s.startMs > gap.startMs; });
        if (next == segments.cend())
            placement.after.append(gap);
        else
            placement.before[next->idx].append(gap);
    }
    return placement;
}

QString totalText(const QList<InputGap> &gaps)
{
    qint64 total = 0;
    for (const InputGap &gap : gaps)
        total += lengthMs(gap);
    // Without an end the recorded stretch counts as 0, so the total in wallMs decides the text.
    return lengthText(InputGap{QString(), QString(), 0, std::nullopt, total, false});
}

} // namespace GapRules
