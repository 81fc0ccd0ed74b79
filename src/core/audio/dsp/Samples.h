#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <span>
#include <vector>

// Pure helpers over blocks of 32-bit float samples (nominal range -1 to 1).
// They hold no state and run on whatever thread delivers a block.

// Folds `frames` frames of `channels` channels to one channel: the average of
// the channels. `interleaved`: one block with the channels of a frame side by
// side; otherwise `data` points at `channels` separate channel blocks.
std::vector<float> monoSamples(const float *const *data, qsizetype frames, int channels, bool interleaved);

// Same as above for an interleaved block. Empty when frames or channels is 0.
std::vector<float> monoSamples(const float *interleaved, qsizetype frames, int channels);

// Into a caller's buffer with room for `frames` samples: for a device callback,
// which must not allocate.
void monoSamples(const float *interleaved, qsizetype frames, int channels, float *out);

// Replaces every NaN or infinity by 0 in place. Returns how many were replaced.
qsizetype scrubNonFinite(std::span<float> samples);

// Meter value 0..1: the RMS mapped linearly from -60 dBFS to 0 dBFS.
float audioLevel(std::span<const float> samples);

// 16-bit signed little-endian PCM: 1.0 and above give 32767, -1.0 and below
// -32767, everything else x * 32767 truncated toward zero. Expects finite samples.
QByteArray pcm16Bytes(std::span<const float> samples);
