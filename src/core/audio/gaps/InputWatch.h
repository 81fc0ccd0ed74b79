#pragma once

#include "audio/gaps/InputGap.h"
#include "audio/dsp/MixerSource.h"

#include <QList>

#include <optional>

// Notices from the delivered blocks that the watched source has gone quiet
// (muted, unplugged, stalled, lid closed) or that the computer slept, and turns
// each case into an InputGap.
//
// Times (`now`) are milliseconds of CaptureClock, a clock that counts suspend
// time; positions are milliseconds of recorded audio. A plain value touched only
// on the capture thread: no locks, no allocation except a tick's event list.
class InputWatch
{
public:
    static constexpr qint64 micQuietMs = 30'000;     // mic gap, lid open
    static constexpr qint64 systemQuietMs = 120'000; // computer-audio gap
    static constexpr qint64 lidQuietMs = 3'000;      // mic gap, lid closed
    static constexpr qint64 stallAfterMs = 5'000;    // no block this long: "stalled", else "silent"
    static constexpr qint64 sleepJumpMs = 10'000;    // a longer gap between ticks is a sleep
    static constexpr qint64 justHeardMs = 500;       // watched source counts as just heard

    struct Event
    {
        enum class Kind { lost, closed, slept };
        Kind kind;
        InputGap gap;
        bool operator==(const Event &) const = default;
    };

    // `watchOther`: the capture records the other source too. When that one stalls
    // as well while the watched source's gap is open (the whole sound server gone),
    // it is reported lost beside it, with reason "stalled", until blocks return.
    InputWatch(MixerSource primary, qint64 now, bool watchOther = false);

    MixerSource primary() const { return m_primary; }

    // One delivered block while recording; `level` is the block's meter value.
    void heard(MixerSource source, float level, qint64 now, qint64 positionMs);

    // One supervision step (every 100 ms, paused or not). At most a `slept`
    // event followed by one `lost` or `closed` of the watched source and, when
    // the other is watched too, one of the other.
    QList<Event> tick(qint64 now, qint64 positionMs, bool lidClosed, bool paused);

    // The end of the capture: the gaps still open, now closed (the watched
    // source's first).
    QList<InputGap> finish(qint64 now, qint64 positionMs);

    bool stalled(qint64 now) const { return now - m_bufferAt >= stallAfterMs; }

private:
    void watchOther(QList<Event> &events, qint64 now, qint64 positionMs);

    MixerSource m_primary;
    bool m_watchOther;
    qint64 m_soundAt;
    qint64 m_soundMs = 0;
    qint64 m_bufferAt;
    std::optional<qint64> m_tickAt;
    bool m_otherHeard = false;
    std::optional<InputGap> m_open;
    qint64 m_openSoundAt = 0;
    // The other source, when watched: its last block, and its gap while it is lost too.
    qint64 m_otherBufferAt;
    qint64 m_otherBufferMs = 0;
    std::optional<InputGap> m_otherOpen;
    qint64 m_otherOpenBufferAt = 0;
};
