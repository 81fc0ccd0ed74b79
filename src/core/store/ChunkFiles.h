#pragma once

#include <QString>
#include <QStringView>

#include <array>

// The chunk files of a recording, as the writer and the import make them and the
// store, recovery and upload read them: ADTS-framed AAC-LC, 16 kHz, one channel,
// numbered from 0 without gaps and named by their number.
namespace ChunkFiles {

inline constexpr int sampleRate = 16000;
inline constexpr int frameSamples = 1024; // samples per AAC frame
inline constexpr qint64 frameMs = qint64(frameSamples) * 1000 / sampleRate; // 64
static_assert(qint64(frameSamples) * 1000 % sampleRate == 0, "a frame must last whole milliseconds");

// "%05d.aac": at least five digits with leading zeros (7 gives "00007.aac");
// numbers above 99999 take more digits.
inline QString fileName(qint64 seq)
{
    return QString::asprintf("%05lld.aac", static_cast<long long>(seq));
}

// The number a chunk file name stands for, or -1 when fileName() never makes it.
inline qint64 seqOf(QStringView name)
{
    if (name.size() < 9 || name.size() > 22 || !name.endsWith(QStringLiteral(".aac")))
        return -1;
    const QStringView digits = name.first(name.size() - 4);
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return -1;
    }
    const qint64 seq = digits.toLongLong();
    return fileName(seq) == name ? seq : -1;
}

// The 7-byte ADTS header of one frame of `frameLength` bytes, header included (at
// most 8191): MPEG-4, AAC LC, 16 kHz, one channel, no CRC.
inline std::array<unsigned char, 7> adtsHeader(int frameLength)
{
    const int L = frameLength;
    return {0xFF,
            0xF1,
            0x60,
            static_cast<unsigned char>(0x40 | ((L >> 11) & 0x03)),
            static_cast<unsigned char>((L >> 3) & 0xFF),
            static_cast<unsigned char>(((L & 7) << 5) | 0x1F),
            0xFC};
}

} // namespace ChunkFiles
