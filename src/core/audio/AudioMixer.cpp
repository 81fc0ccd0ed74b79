/*
 * Merges microphone and system audio into one mono stream. feed queues samples per enabled source,
 * and drain takes out what can be mixed, keeping the rest for the next call. With one source
 * enabled, its queue passes through unclamped.
 */
#include "audio/AudioMixer.h"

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
        out.swap(m_queues[mic ? 0 : 1]);
        return out;
    }

    const qsizetype a = qsizetype(m_queues[0].size());
    const qsizetype b = qsizetype(m_queues[1].size());
    // Normally both queues must have the samples. Once one leads by more than maxLag, it is
    // drained until maxLag / 2 samples are left, and the late one counts as silence there.
    const qsizetype n = std::abs(a - b) > maxLag ? std::max(a, b) - maxLag / 2 : std::min(a, b);
    if (n <= 0)
        return {};

    std::vector<float> out(size_t(n), 0.0f);
    for (std::vector<float> &queue : m_queues) {
        const qsizetype k = std::min(qsizetype(queue.size()), n);
        for (qsizetype i = 0; i < k; ++i)
            out[size_t(i)] += queue[size_t(i)];
        queue.erase(queue.begin(), queue.begin() + k);
    }
    for (float &x : out)
        x = std::clamp(x, -1.0f, 1.0f);
    return out;
}

void AudioMixer::clear()
{
    for (std::vector<float> &queue : m_queues)
        queue.clear();
}
