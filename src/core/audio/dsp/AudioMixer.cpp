/*
 * Samples gather in one queue per source, and each drain decides how many to take before mix()
 * sums that stretch and removes it from both queues. A single enabled source bypasses the sum and
 * hands over its queue whole.
 */
#include "audio/dsp/AudioMixer.h"

#include "audio/dsp/Lanes.h"

#include <algorithm>

AudioMixer::AudioMixer(const QSet<Source> &sources)
{
    for (Source source : sources)
        m_enabled[index(source)] = true;
}

void AudioMixer::feed(Source source, std::span<const float> samples)
{
    if (!enabled(source))
        return;
    std::vector<float> &queue = m_queues[index(source)];
    queue.insert(queue.end(), samples.begin(), samples.end());
}

std::vector<float> AudioMixer::drain()
{
    const bool mic = m_enabled[0];
    const bool system = m_enabled[1];
    if (!mic && !system)
        return {};
    if (mic != system) {
        std::vector<float> out;
        // The swap moves the buffer out without copying and leaves an empty queue behind.
        out.swap(m_queues[mic ? 0 : 1]);
        return out;
    }

    const qsizetype a = qsizetype(m_queues[0].size());
    const qsizetype b = qsizetype(m_queues[1].size());
    // With 10000 and 1000 queued, the gap of 9000 exceeds maxLag, so 10000 - 4000 = 6000 samples
    // go out, the last 5000 of them from the longer queue alone. A gap of exactly 8000 still waits
    // for the shorter queue.
    return mix(std::abs(a - b) > maxLag ? std::max(a, b) - maxLag / 2 : std::min(a, b));
}

std::vector<float> AudioMixer::drainAll()
{
    // With no source enabled, both queues are empty and mix(0) returns nothing.
    if (m_enabled[0] != m_enabled[1])
        return drain();
    return mix(qsizetype(std::max(m_queues[0].size(), m_queues[1].size())));
}

// The first `n` samples of both queues summed (a queue shorter than `n` counts
// as silence past its end) and taken off them.
std::vector<float> AudioMixer::mix(qsizetype n)
{
    if (n <= 0)
        return {};

    std::vector<float> out(size_t(n), 0.0f);
    for (std::vector<float> &queue : m_queues) {
        const qsizetype k = std::min(qsizetype(queue.size()), n);
        for (qsizetype i = 0; i < k; ++i)
            out[size_t(i)] += queue[size_t(i)];
        queue.erase(queue.begin(), queue.begin() + k);
    }
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        const Lanes::F4 x = Lanes::load(out.data() + i);
        // The comparison selects per lane, so one loud sample does not alter its three neighbours.
        const Lanes::F4 hi = x > 1.0f ? Lanes::F4{1, 1, 1, 1} : x;
        Lanes::store(out.data() + i, hi < -1.0f ? Lanes::F4{-1, -1, -1, -1} : hi);
    }
    // Clips the up to three samples left over: of 10, the lanes take 8 and this loop 2.
    for (; i < n; ++i)
        out[size_t(i)] = std::clamp(out[size_t(i)], -1.0f, 1.0f);
    return out;
}

void AudioMixer::clear()
{
    for (std::vector<float> &queue : m_queues)
        queue.clear();
}
