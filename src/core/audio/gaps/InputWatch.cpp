#include "audio/gaps/InputWatch.h"

#include <algorithm>

InputWatch::InputWatch(MixerSource primary, qint64 now)
    : m_primary(primary)
    , m_soundAt(now)
    , m_bufferAt(now)
{
}

void InputWatch::heard(MixerSource source, float level, qint64 now, qint64 positionMs)
{
    if (source == m_primary) {
        m_bufferAt = now;
        if (level > 0) {
            m_soundAt = now;
            m_soundMs = positionMs;
        }
    } else if (level > 0) {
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
            shift(m_openSoundAt);
        }
        if (slept)
            events.append({Event::Kind::slept,
                           InputGap{source, QStringLiteral("sleep"), positionMs, positionMs, jump, false}});
    }
    m_tickAt = now;
    if (paused)
        return events;

    if (m_open) {
        if (m_soundAt > m_openSoundAt) {
            InputGap gap = *m_open;
            gap.endMs = std::max(m_soundMs, gap.startMs);
            gap.wallMs = m_soundAt - m_openSoundAt;
            gap.otherHeard = m_otherHeard;
            events.append({Event::Kind::closed, gap});
            m_otherHeard = false;
            m_open.reset();
        } else {
            m_open->wallMs = now - m_openSoundAt;
            m_open->otherHeard = m_otherHeard;
            if (lidClosed && m_primary == MixerSource::mic && m_open->reason != QLatin1String("lid")) {
                m_open->reason = QStringLiteral("lid");
                events.append({Event::Kind::lost, *m_open});
            }
        }
        return events;
    }

    const qint64 quiet = now - m_soundAt;
    const bool lid = m_primary == MixerSource::mic && lidClosed;
    const qint64 threshold = m_primary == MixerSource::system ? systemQuietMs
                             : lid                            ? lidQuietMs
                                                              : micQuietMs;
    if (quiet >= threshold) {
        const QString reason = lid              ? QStringLiteral("lid")
                               : stalled(now)   ? QStringLiteral("stalled")
                                                : QStringLiteral("silent");
        m_open = InputGap{source, reason, m_soundMs, std::nullopt, quiet, m_otherHeard};
        m_openSoundAt = m_soundAt;
        events.append({Event::Kind::lost, *m_open});
    } else if (quiet < justHeardMs) {
        m_otherHeard = false;
    }
    return events;
}

std::optional<InputGap> InputWatch::finish(qint64 now, qint64 positionMs)
{
    if (!m_open)
        return std::nullopt;
    InputGap gap = *m_open;
    gap.endMs = std::max(positionMs, gap.startMs);
    gap.wallMs = now - m_openSoundAt;
    gap.otherHeard = m_otherHeard;
    m_open.reset();
    return gap;
}
