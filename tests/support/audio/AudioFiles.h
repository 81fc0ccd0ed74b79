#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Test helpers that read back what the capture path wrote, through libavformat
// and libavcodec (the same demuxer and decoder a player would use).
namespace AudioFiles {

struct Decoded
{
    QString error;      // empty when the file decoded
    int sampleRate = 0;
    int channels = 0;
    qint64 packets = 0;
    std::vector<float> samples; // first channel

    qint64 durationMs() const { return sampleRate > 0 ? qint64(samples.size()) * 1000 / sampleRate : 0; }
};

Decoded decode(const QString &path);

// Whole ADTS frames from the start of `data` (sync word and 13-bit length only).
qint64 adtsFrames(const QByteArray &data);

// A 16-bit PCM WAV file of `channels` interleaved channels.
QByteArray wavBytes(const std::vector<float> &interleaved, int channels, int sampleRate);

// `seconds` of a sine at `hz`, amplitude `amp`, one channel.
std::vector<float> sine(double seconds, int sampleRate, double hz = 440.0, float amp = 0.5f);

} // namespace AudioFiles
