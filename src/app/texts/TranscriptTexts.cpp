/*
 * Builds the time lines, symbols and tooltips of a transcript from offsets in milliseconds. Gap
 * lines go through wallClock for both ends, so they switch together to positions in the recording
 * when there is no valid base.
 */
#include "texts/TranscriptTexts.h"

#include "audio/gaps/GapRules.h"
#include "text/Lang.h"

#include <algorithm>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace TranscriptTexts {

QString wallClock(const std::optional<QDateTime> &base, qint64 ms, const QTimeZone &zone)
{
    if (!base || !base->isValid())
        return clock(ms);
    // The offset is added as elapsed time before the zone applies, so a daylight-saving change
    // during the recording shows.
    const QDateTime at = base->addMSecs(ms).toTimeZone(zone);
    return QLocale(QStringLiteral("ko_KR")).toString(at, QStringLiteral("HH:mm:ss"));
}

QString gapTime(const InputGap &gap, const std::optional<QDateTime> &base, const QTimeZone &zone)
{
    const QString start = wallClock(base, gap.startMs, zone);
    if (!gap.endMs)
        return T(start + u"부터"_s, u"From "_s + start);
    // The longer span wins: start 10000, end 12000 and wallMs 30000 put the shown end at 40000.
    const qint64 length = std::max(gap.wallMs, *gap.endMs - gap.startMs);
    return start + u" ~ "_s + wallClock(base, gap.startMs + length, zone) + u" · "_s
           + GapRules::lengthText(gap);
}

QString gapSymbol(const InputGap &gap)
{
    return gap.reason == "sleep"_L1 ? u"moon.zzz"_s : u"speaker.slash"_s;
}

QString playHelp(qint64 startMs)
{
    return T(u"여기부터 듣기 · 녹음 "_s, u"Play from here · at "_s) + clock(startMs);
}

QString correctionMark(std::optional<bool> edited)
{
    return edited.value_or(false) ? T(u"직접 고침"_s, u"Edited"_s) : T(u"자동으로 바로잡음"_s, u"Auto-corrected"_s);
}

QString correctionHelp(const QString &original)
{
    return T(u"처음 받아 적은 글: "_s, u"Originally transcribed: "_s) + original;
}

} // namespace TranscriptTexts
