/*
 * Turns block arrivals and regular ticks into gap events. heard() only stamps when a block or
 * sound last came; tick() compares those stamps with the clock, opens or closes the watched
 * source's gap, then lets watchOther() do the same for the other source. The stamps with Open in
 * their name freeze the last arrival before a gap, so a live stamp that has moved past its frozen
 * one means the source is back. finish() closes whatever is left.
 */
#include "audio/gaps/InputWatch.h"

#include <algorithm>

// The stamps start at creation, so a source that never delivers anything still reaches its
// threshold.
InputWatch::InputWatch(MixerSource primary, qint64 now, bool watchOther)
    : m_primary(primary)
    , m_watchOther(watchOther)
    , m_soundAt(now)
    , m_bufferAt(now)
    , m_otherBufferAt(now)
{
}

void InputWatch::heard(MixerSource source, float level, qint64 now, qint64 positionMs)
{
    if (source == m_primary) {
        // A block without sound renews only this stamp, which is how a silent source is told from
        // a stalled one.
        m_bufferAt = now;
        if (level > 0) {
            m_soundAt = now;
            m_soundMs = positionMs;
        }
    } else {
        m_otherBufferAt = now;
        m_otherBufferMs = positionMs;
        if (level > 0)
            m_otherHeard = true;
    }
}

QList<InputWatch::Event> InputWatch::tick(qint64 now, qint64 positionMs, bool lidClosed, bool paused)
{
    QList<Event> events;
    const QString source = sourceName(m_primary);

    if (m_tickAt) {
        const qint64 jump = now - *m_tickAt;
        const bool slept = jump > sleepJumpMs;
        if (paused || slept) {
            // Neither a pause nor a sleep counts as quiet time. A block heard
            // after waking but before this tick is already "now": shifting it
            // further would put it in the future and hold back every later gap.
            const auto shift = [&](qint64 &at) { at = std::min(at + jump, now); };
            shift(m_soundAt);
            shift(m_bufferAt);
            // The frozen stamps must move together with the live ones. If only m_soundAt moved,
            // the check below would take the shift for new sound and close the gap.
            shift(m_openSoundAt);
            shift(m_otherBufferAt);
            shift(m_otherOpenBufferAt);
        }
        // No audio was recorded meanwhile, so start and end are the same position and only wallMs
        // carries the length.
        if (slept)
            events.append({Event::Kind::slept,
                           InputGap{source, QStringLiteral("sleep"), positionMs, positionMs, jump, false}});
    }
    // Set before the return for a pause; otherwise the first tick after a long pause would see one
    // big jump and report a sleep.
    m_tickAt = now;
    if (paused)
        return events;

    if (m_open) {
        if (m_soundAt > m_openSoundAt) {
            InputGap gap = *m_open;
            // The gap ends where sound was last heard, not at this tick, and never before its own
            // start.
            gap.endMs = std::max(m_soundMs, gap.startMs);
            gap.wallMs = m_soundAt - m_openSoundAt;
            gap.otherHeard = m_otherHeard;
            events.append({Event::Kind::closed, gap});
            m_otherHeard = false;
            m_open.reset();
        } else {
            m_open->wallMs = now - m_openSoundAt;
            m_open->otherHeard = m_otherHeard;
            // A gap that began as silent or stalled is reported lost again when the lid turns out
            // to be closed. The reason check makes this happen once per gap.
            if (lidClosed && m_primary == MixerSource::mic && m_open->reason != QLatin1String("lid")) {
                m_open->reason = QStringLiteral("lid");
                events.append({Event::Kind::lost, *m_open});
            }
        }
        watchOther(events, now, positionMs);
        return events;
    }

    const qint64 quiet = now - m_soundAt;
    const bool lid = m_primary == MixerSource::mic && lidClosed;
    const qint64 threshold = m_primary == MixerSource::system ? systemQuietMs
                             : lid                            ? lidQuietMs
                                                              : micQuietMs;
    if (quiet >= threshold) {
        // The lid is asked first, so a closed lid is named as the cause even if blocks have
        // stopped too.
        const QString reason = lid              ? QStringLiteral("lid")
                               : stalled(now)   ? QStringLiteral("stalled")
                                                : QStringLiteral("silent");
        // The gap starts at the last sound, not at its detection: a mic gap found after 30 s
        // already has a wallMs of about 30'000.
        m_open = InputGap{source, reason, m_soundMs, std::nullopt, quiet, m_otherHeard};
        m_openSoundAt = m_soundAt;
        events.append({Event::Kind::lost, *m_open});
    } else if (quiet < justHeardMs) {
        // Forgets what the other source played while the watched one was still sounding, so the
        // flag speaks for the quiet stretch only.
        m_otherHeard = false;
    }
    // Must come after the step above, since watchOther() looks at m_open.
    watchOther(events, now, positionMs);
    return events;
}

void InputWatch::watchOther(QList<Event> &events, qint64 now, qint64 positionMs)
{
    if (!m_watchOther)
        return;
    if (m_otherOpen) {
        // Any block ends this gap, even one without sound, because it stands for missing delivery.
        // It stays open after the watched source's gap closes if no block has come.
        if (m_otherBufferAt > m_otherOpenBufferAt) {
            InputGap gap = *m_otherOpen;
            gap.endMs = std::max(positionMs, gap.startMs);
            gap.wallMs = m_otherBufferAt - m_otherOpenBufferAt;
            events.append({Event::Kind::closed, gap});
            m_otherOpen.reset();
        } else {
            m_otherOpen->wallMs = now - m_otherOpenBufferAt;
        }
        return;
    }
    // Only beside a gap of the watched source: then nothing at all comes in.
    if (!m_open || now - m_otherBufferAt < stallAfterMs)
        return;
    const MixerSource other = m_primary == MixerSource::mic ? MixerSource::system : MixerSource::mic;
    m_otherOpen = InputGap{sourceName(other), QStringLiteral("stalled"), m_otherBufferMs, std::nullopt,
                           now - m_otherBufferAt, false};
    m_otherOpenBufferAt = m_otherBufferAt;
    // The other source was lost as well, so the watched source's gap must not say
    // it was heard; it counts again once it delivers sound.
    m_otherHeard = false;
    m_open->otherHeard = false;
    // The events hold copies of the gap, so a lost event queued earlier in this tick needs the
    // same correction as m_open.
    for (Event &event : events) {
        if (event.gap.source == m_open->source && !event.gap.endMs)
            event.gap.otherHeard = false;
    }
    events.append({Event::Kind::lost, *m_otherOpen});
}

// Both gaps are reset as they are handed out, so a second call returns an empty list.
QList<InputGap> InputWatch::finish(qint64 now, qint64 positionMs)
{
    QList<InputGap> closed;
    if (m_open) {
        InputGap gap = *m_open;
        gap.endMs = std::max(positionMs, gap.startMs);
        gap.wallMs = now - m_openSoundAt;
        gap.otherHeard = m_otherHeard;
        m_open.reset();
        closed.append(gap);
    }
    if (m_otherOpen) {
        InputGap gap = *m_otherOpen;
        gap.endMs = std::max(positionMs, gap.startMs);
        gap.wallMs = now - m_otherOpenBufferAt;
        m_otherOpen.reset();
        closed.append(gap);
    }
    return closed;
}
