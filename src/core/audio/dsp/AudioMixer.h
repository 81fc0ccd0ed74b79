#pragma once

#include "audio/dsp/MixerSource.h"

#include <QSet>

#include <array>
#include <span>
#include <vector>

// Per-source queues of 16 kHz mono samples, summed into one stream on every tick.
//
// While both sources keep within `maxLag` of each other, a drain gives out only
// the stretch that both have delivered and the longer queue keeps its surplus.
// Once one falls more than 0.5 s behind (a stalled, muted or restarting device),
// the other is let through except for its last 0.25 s, and the missing source
// counts as silence. With one source every drain empties its queue.
//
// Thread rule: a plain value, used on the capture thread only.
class AudioMixer
{
public:
    using Source = MixerSource;

    static constexpr int sampleRate = 16000;
    static constexpr qsizetype maxLag = 8000; // samples (0.5 s)

    explicit AudioMixer(const QSet<Source> &sources = {});

    bool enabled(Source source) const { return m_enabled[index(source)]; }
    qsizetype queued(Source source) const { return qsizetype(m_queues[index(source)].size()); }

    // Appends to the source's queue; ignored for a source that is not enabled.
    void feed(Source source, std::span<const float> samples);

    // The next stretch of the mix, clipped to -1..1 when two sources are summed;
    // one source comes out exactly as fed.
    std::vector<float> drain();

    // Everything still queued, the shorter queue padded with silence: the end
    // of a recording, when no more samples will come to match the longer one.
    std::vector<float> drainAll();

    // Empties both queues; the enabled sources stay.
    void clear();

private:
    std::vector<float> mix(qsizetype n);
    static size_t index(Source source) { return source == Source::mic ? 0 : 1; }

    std::array<std::vector<float>, 2> m_queues;
    std::array<bool, 2> m_enabled{false, false};
};
