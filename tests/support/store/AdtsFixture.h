#pragma once

#include "store/ChunkFiles.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <random>

// Synthetic chunk-file content: ADTS frames with the headers the chunk writer
// makes (AAC-LC, 16 kHz, mono, no CRC) and a filler payload. Recovery reads only
// the headers, so the payload need not be real AAC.
namespace AdtsFixture {

// One frame of `length` bytes, header included (7 <= length <= 8191). The
// filler byte 0x21 never forms a sync word.
inline QByteArray frame(int length, char filler = 0x21)
{
    QByteArray bytes(length, filler);
    const std::array<unsigned char, 7> header = ChunkFiles::adtsHeader(length);
    std::copy(header.begin(), header.end(), bytes.begin());
    return bytes;
}

inline QByteArray frames(const QList<int> &lengths)
{
    QByteArray bytes;
    for (int length : lengths)
        bytes += frame(length);
    return bytes;
}

// `count` frames of varying length (as AAC packets vary), reproducibly.
inline QByteArray run(int count, unsigned seed = 1)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> length(120, 400);
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += frame(length(random));
    return bytes;
}

// Bytes that are not audio, reproducibly.
inline QByteArray garbage(int size, unsigned seed = 7)
{
    std::mt19937 random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(random() & 0xFF);
    return bytes;
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace AdtsFixture
