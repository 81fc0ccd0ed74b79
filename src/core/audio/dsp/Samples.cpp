/*
 * Folds, cleans, measures and encodes blocks of float samples, with no state kept between calls.
 * The monoSamples overloads form a chain for interleaved input: the pointer-array one hands over
 * to the one that allocates, which hands over to the one that writes into a buffer, so that
 * averaging lives in one place. Loops over four lanes leave up to three samples, which a scalar
 * loop finishes.
 */
#include "audio/dsp/Samples.h"

#include "audio/dsp/Lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

std::vector<float> monoSamples(const float *const *data, qsizetype frames, int channels, bool interleaved)
{
    if (frames <= 0 || channels <= 0 || !data)
        return {};
    // A null data[0] is caught by the called overload, which then returns an empty vector.
    if (interleaved)
        return monoSamples(data[0], frames, channels);
    std::vector<float> out(static_cast<size_t>(frames), 0.0f);
    for (int c = 0; c < channels; ++c) {
        const float *channel = data[c];
        // One null channel empties the whole result; the average is not taken over the remaining
        // channels.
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
    monoSamples(interleaved, frames, channels, out.data());
    return out;
}

void monoSamples(const float *interleaved, qsizetype frames, int channels, float *out)
{
    if (frames <= 0 || channels <= 0 || !interleaved || !out)
        return;
    if (channels == 1) {
        std::copy(interleaved, interleaved + frames, out);
    } else if (channels == 2) {
        qsizetype i = 0;
        // Two loads cover four stereo frames: a = L0 R0 L1 R1, b = L2 R2 L3 R3. Shuffle indices 0
        // to 3 pick from a and 4 to 7 from b, so 0, 2, 4, 6 gathers L0 L1 L2 L3.
        for (; i + 4 <= frames; i += 4) {
            const Lanes::F4 a = Lanes::load(interleaved + 2 * i);
            const Lanes::F4 b = Lanes::load(interleaved + 2 * i + 4);
            const Lanes::F4 left = __builtin_shufflevector(a, b, 0, 2, 4, 6);
            const Lanes::F4 right = __builtin_shufflevector(a, b, 1, 3, 5, 7);
            Lanes::store(out + i, (left + right) * 0.5f);
        }
        for (; i < frames; ++i)
            out[i] = (interleaved[2 * i] + interleaved[2 * i + 1]) * 0.5f;
    } else {
        const float scale = 1.0f / float(channels);
        for (qsizetype i = 0; i < frames; ++i) {
            const float *frame = interleaved + i * channels;
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
                sum += frame[c];
            out[i] = sum * scale;
        }
    }
}

qsizetype scrubNonFinite(std::span<float> samples)
{
    // On the bits: an exponent of all ones is an infinity or a NaN.
    constexpr quint32 exponent = 0x7F800000u;
    float *p = samples.data();
    const size_t n = samples.size();
    Lanes::U4 badLanes = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Lanes::U4 bits;
        std::memcpy(&bits, p + i, sizeof bits);
        const Lanes::U4 bad = (Lanes::U4)((bits & exponent) == exponent); // all ones where bad
        // Clearing every bit also drops the sign, so a bad lane becomes +0.0 while the good lanes
        // keep their exact bits.
        bits &= ~bad;
        std::memcpy(p + i, &bits, sizeof bits);
        // An all-ones lane is 0xFFFFFFFF, and subtracting it wraps around to adding 1.
        badLanes -= bad; // +1 per bad lane
    }
    qsizetype replaced = qsizetype(badLanes[0]) + badLanes[1] + badLanes[2] + badLanes[3];
    for (; i < n; ++i) {
        if ((std::bit_cast<quint32>(p[i]) & exponent) == exponent) {
            p[i] = 0.0f;
            ++replaced;
        }
    }
    return replaced;
}

float audioLevel(std::span<const float> samples)
{
    if (samples.empty())
        return 0.0f;
    // Four partial sums: whole vectors, and long blocks lose less precision.
    const float *p = samples.data();
    const size_t n = samples.size();
    Lanes::F4 lanes = {0, 0, 0, 0};
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const Lanes::F4 x = Lanes::load(p + i);
        lanes += x * x;
    }
    float sum = Lanes::sum(lanes);
    for (; i < n; ++i)
        sum += p[i] * p[i];
    const float rms = std::sqrt(sum / float(samples.size()));
    // 3e-5 is about -90 dBFS, well under the -60 dBFS floor, so this exit changes no visible value
    // and keeps log10 away from 0.
    if (!(rms >= 3e-5f)) // also catches a NaN that slipped through
        return 0.0f;
    // An RMS of 0.1 is -20 dBFS and gives (-20 + 60) / 60 = 0.67; 0.001 is -60 dBFS and gives 0.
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
        // The limits apply before the cast, because converting a float outside the qint16 range is
        // undefined. 0.5 becomes 16383.5 and is cut to 16383.
        const qint16 v = x >= 1.0f ? qint16(32767) : qint16(std::max(x, -1.0f) * 32767.0f);
        // Going through unsigned keeps the two's complement bits for the byte split: -32767 is
        // 0x8001, written as 01 80.
        const auto u = quint16(v);
        *out++ = uchar(u & 0xFF);
        *out++ = uchar(u >> 8);
    }
    return bytes;
}
