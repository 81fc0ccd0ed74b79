/*
 * Works on blocks of float audio: folds channels to mono, replaces non-finite samples, measures a
 * level and packs 16-bit PCM. Mono is the plain average of the channels. Unusable arguments give
 * an empty vector, and an empty block has level 0.
 */
#include "audio/Samples.h"

#include <algorithm>
#include <cmath>

std::vector<float> monoSamples(const float *const *data, qsizetype frames, int channels, bool interleaved)
{
    if (frames <= 0 || channels <= 0 || !data)
        return {};
    if (interleaved)
        return monoSamples(data[0], frames, channels);
    std::vector<float> out(static_cast<size_t>(frames), 0.0f);
    for (int c = 0; c < channels; ++c) {
        const float *channel = data[c];
        // One missing plane voids the whole block, even if others were already added.
        if (!channel)
            return {};
        for (qsizetype i = 0; i < frames; ++i)
            out[size_t(i)] += channel[i];
    }
    if (channels > 1) {
        const float scale = 1.0f / float(channels);
        for (float &x : out)
            x *= scale;
    }
    return out;
}

std::vector<float> monoSamples(const float *interleaved, qsizetype frames, int channels)
{
    if (frames <= 0 || channels <= 0 || !interleaved)
        return {};
    std::vector<float> out(static_cast<size_t>(frames));
    if (channels == 1) {
        std::copy(interleaved, interleaved + frames, out.begin());
        return out;
    }
    for (qsizetype i = 0; i < frames; ++i) {
        const float *frame = interleaved + i * channels;
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c)
            sum += frame[c];
        out[size_t(i)] = sum / float(channels);
    }
    return out;
}

qsizetype scrubNonFinite(std::span<float> samples)
{
    qsizetype replaced = 0;
    for (float &x : samples) {
        if (!std::isfinite(x)) {
            x = 0.0f;
            ++replaced;
        }
    }
    return replaced;
}

float audioLevel(std::span<const float> samples)
{
    if (samples.empty())
        return 0.0f;
    float sum = 0.0f;
    for (float x : samples)
        sum += x * x;
    const float rms = std::sqrt(sum / float(samples.size()));
    // About -90 dB; stopping here also keeps log10 away from 0.
    if (!(rms >= 3e-5f)) // also catches a NaN that slipped through
        return 0.0f;
    // Maps -60 to 0 dB onto 0 to 1: an rms of 0.1 is -20 dB and gives 40 / 60, about 0.67.
    const float level = (20.0f * std::log10(rms) + 60.0f) / 60.0f;
    if (level <= 0.0f)
        return 0.0f;
    return level > 1.0f ? 1.0f : level;
}

QByteArray pcm16Bytes(std::span<const float> samples)
{
    QByteArray bytes(qsizetype(samples.size()) * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(bytes.data());
    for (float x : samples) {
        // Scaled by 32767 and cut towards zero, then stored low byte first: 0.5 gives 16383, bytes
        // FF 3F, and -1 or less gives -32767.
        const qint16 v = x >= 1.0f ? qint16(32767) : qint16(std::max(x, -1.0f) * 32767.0f);
        const auto u = quint16(v);
        *out++ = uchar(u & 0xFF);
        *out++ = uchar(u >> 8);
    }
    return bytes;
}
