/*
 * Words a gap for the user, as a live title, an explanation, a transcript line and a length. Each
 * text is chosen from the gap's reason, its source and, in the transcript line, otherHeard; T
 * receives the Korean wording first and the English second. lengthText builds on lengthMs, so
 * every length shown follows the same choice between real and recorded time.
 */
#include "audio/gaps/GapRules.h"
#include "text/Lang.h"

#include <algorithm>
#include <cmath>

// Any source other than "mic" is the computer audio; any reason other than
// "lid", "stalled" and "sleep" is "silent".

namespace {

bool isMic(const InputGap &gap) { return gap.source == QLatin1String("mic"); }
bool is(const InputGap &gap, const char *reason) { return gap.reason == QLatin1String(reason); }

} // namespace

namespace GapRules {

QString liveTitle(const InputGap &gap)
{
    // Sleep is tested before the source, because InputWatch files a sleep under its watched source
    // although the whole recording stopped.
    if (is(gap, "sleep"))
        return T(QStringLiteral("컴퓨터가 잠들어 녹음이 멈췄던 구간이 있습니다"),
                 QStringLiteral("Recording paused while the computer was asleep"));
    // A stalled and a silent mic share one title; why() is where the two are told apart.
    if (isMic(gap))
        return is(gap, "lid") ? T(QStringLiteral("덮개를 닫아 마이크가 꺼졌습니다"),
                                  QStringLiteral("Mic turned off because the lid closed"))
                              : T(QStringLiteral("마이크 소리가 들어오지 않습니다"), QStringLiteral("No sound from the mic"));
    return T(QStringLiteral("컴퓨터에서 나는 소리가 들어오지 않습니다"),
             QStringLiteral("No computer audio coming in"));
}

QString bothLostTitle()
{
    return T(QStringLiteral("마이크와 컴퓨터 소리가 모두 들어오지 않습니다"),
             QStringLiteral("No sound from the mic or computer audio"));
}

QString bothLostWhy()
{
    return T(QStringLiteral("소리 장치가 아무 소리도 보내지 않습니다. 소리 설정과 장치 연결을 확인해 주세요."),
             QStringLiteral("The sound system isn't sending any audio. Check the sound settings and that the devices "
                            "are connected."));
}

QString why(const InputGap &gap)
{
    // The source is not checked here: InputWatch gives the reason "lid" only to mic gaps.
    if (is(gap, "lid"))
        return T(QStringLiteral("덮개를 닫으면 컴퓨터가 내장 마이크를 끕니다. 덮개를 열면 다시 들어옵니다."),
                 QStringLiteral("Closing the lid turns off the built-in mic. It comes back when you open the lid."));
    if (is(gap, "stalled"))
        return isMic(gap)
                   ? T(QStringLiteral("마이크가 소리를 보내지 않습니다. 입력 장치가 연결돼 있는지 확인해 주세요."),
                       QStringLiteral("The mic isn't sending audio. Check that the input device is connected."))
                   : T(QStringLiteral("컴퓨터에서 나는 소리를 받지 못하고 있습니다."),
                       QStringLiteral("Computer audio isn't coming through."));
    if (is(gap, "sleep"))
        return T(QStringLiteral("컴퓨터가 잠들어 녹음이 멈췄습니다."),
                 QStringLiteral("Recording paused while the computer was asleep."));
    return isMic(gap) ? T(QStringLiteral("마이크가 꺼졌거나 음소거됐는지 확인해 주세요."),
                          QStringLiteral("Check whether the mic is off or muted."))
                      : T(QStringLiteral("컴퓨터에서 소리가 나고 있지 않습니다."),
                          QStringLiteral("The computer isn't playing any audio."));
}

QString noteLine(const InputGap &gap)
{
    if (is(gap, "sleep"))
        return T(QStringLiteral("여기서 컴퓨터가 잠들어 녹음이 멈췄습니다."),
                 QStringLiteral("Recording paused here while the computer was asleep."));
    QString line;
    // otherHeard matters only for a mic gap; a computer-audio gap gets the same sentence either
    // way.
    if (!isMic(gap))
        line = T(QStringLiteral("이 구간은 컴퓨터에서 나는 소리가 들어오지 않았습니다."),
                 QStringLiteral("No computer audio in this part."));
    else if (gap.otherHeard)
        line = T(QStringLiteral("이 구간은 마이크 소리가 들어오지 않았습니다. 컴퓨터에서 나는 소리만 녹음됐습니다."),
                 QStringLiteral("No mic audio in this part. Only computer audio was recorded."));
    else
        line = T(QStringLiteral("이 구간은 소리가 들어오지 않았습니다."), QStringLiteral("No audio in this part."));

    // The added sentences start with a space because they are joined straight onto the line. A
    // "silent" gap gets no addition.
    if (is(gap, "lid"))
        line += T(QStringLiteral(" 덮개를 닫아 컴퓨터가 내장 마이크를 껐습니다."),
                  QStringLiteral(" The lid was closed, so the computer turned off the built-in mic."));
    else if (is(gap, "stalled"))
        line += T(QStringLiteral(" 장치가 소리를 보내지 않았습니다."), QStringLiteral(" The device stopped sending audio."));
    return line;
}

qint64 lengthMs(const InputGap &gap)
{
    // An open gap has a recorded stretch of 0, so wallMs decides. A gap from 1000 to 6000 with a
    // wallMs of 4800 is 5000 long.
    return std::max(gap.wallMs, gap.endMs.value_or(gap.startMs) - gap.startMs);
}

QString lengthText(const InputGap &gap)
{
    // A negative length (only from a damaged meta.json) reads as no length.
    const qint64 length = std::max<qint64>(lengthMs(gap), 0);
    // Rounds to the nearest second: 1499 ms gives 1 and 1500 ms gives 2.
    const qint64 seconds = (length + 500) / 1000;
    // The limit applies to the rounded value, so "60 sec" cannot appear: 59'499 ms still reads 59
    // sec, while 59'500 ms goes on as 60 seconds and reads 1 min.
    if (length + 500 <= 59'999)
        return T(QStringLiteral("%1초"), QStringLiteral("%1 sec")).arg(seconds);

    // Minutes are rounded from the rounded seconds, with halves going up: 89 seconds give 1 and 90
    // give 2.
    const qint64 minutes = qint64(std::llround(double(seconds) / 60.0));
    // 3570 seconds are 59.5 minutes and round to 60, so they fall through to the hours and read 1
    // hr.
    if (minutes <= 59)
        return T(QStringLiteral("%1분"), QStringLiteral("%1 min")).arg(minutes);
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    // 60 minutes read "1 hr" with no zero minutes behind it; 61 read "1 hr 1 min".
    if (rest == 0)
        return T(QStringLiteral("%1시간"), QStringLiteral("%1 hr")).arg(hours);
    return T(QStringLiteral("%1시간 %2분"), QStringLiteral("%1 hr %2 min")).arg(hours).arg(rest);
}

} // namespace GapRules
