#pragma once

#include "audio/gaps/InputGap.h"
#include "audio/gaps/InputWatch.h"

#include <QList>
#include <QMap>

// A recording's gap list as the application keeps and shows it. Pure functions
// over values; any thread.

// Records one watch event in a recording's gap list: a gap's `lost`, any later
// `lost` (reason "lid") and its `closed` all land in the same entry.
QList<InputGap> noteGap(QList<InputGap> gaps, const InputWatch::Event &event);

namespace GapRules {

struct SegmentStart
{
    int idx;
    qint64 startMs;
};

struct Placement
{
    QMap<int, QList<InputGap>> before; // by segment idx: gaps shown in front of it
    QList<InputGap> after;             // gaps shown after the last segment
    bool operator==(const Placement &) const = default;
};

// Each gap goes in front of the first segment (in the given order) that starts
// strictly after it began; gaps in start order, equal starts kept in order.
Placement place(QList<InputGap> gaps, const QList<SegmentStart> &segments);

// The summed length of all gaps, as lengthText words it.
QString totalText(const QList<InputGap> &gaps);

// A gap's texts in the current UI language (GapTexts.cpp).
QString liveTitle(const InputGap &gap);  // the short live warning
QString why(const InputGap &gap);        // the explanation under the warning
QString noteLine(const InputGap &gap);   // the line shown in the transcript at the gap
QString lengthText(const InputGap &gap); // "59 sec", "2 min", "1 hr 1 min"
// The live warning and its explanation while both sources are lost at once (the
// sound server delivers nothing at all).
QString bothLostTitle();
QString bothLostWhy();
// The longer of wallMs and the recorded stretch.
qint64 lengthMs(const InputGap &gap);

} // namespace GapRules
