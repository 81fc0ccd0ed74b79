#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The newest 240 s of live PCM (16-bit mono, 16 kHz: 32 bytes per ms) with
// their position in the run's audio, so that a paragraph's audio can be cut out
// by its times. A ring of fixed size: appending a block copies only that block.
// Not thread-safe: LiveTranscriber uses it under its lock.
class AudioHistory
{
public:
    static constexpr qint64 bytesPerMs = 32;
    static constexpr qint64 capacity = 7'680'000; // 240 000 ms
    static constexpr qint64 minBytes = 32'000;    // least audio handed out: 1 s

    // Forgets everything; offsets start again at 0. Keeps the ring's memory.
    void clear();

    // Appends one block. When more than `capacity` bytes are held the oldest are
    // dropped, an even count, so the start stays on a sample boundary.
    void append(const char *data, qsizetype size);
    void append(const QByteArray &block) { append(block.constData(), block.size()); }

    qint64 start() const { return m_start; }        // stream offset of the oldest held byte
    qint64 end() const { return m_start + m_size; } // bytes appended since clear()
    qint64 size() const { return m_size; }

    // The held audio from (fromMs - padMs) to (toMs + padMs), the end clipped to
    // what was appended; none when the start is no longer held or less than 1 s remains.
    std::optional<QByteArray> pcm(qint64 fromMs, qint64 toMs, qint64 padMs) const;

private:
    void copyOut(qint64 offset, qint64 length, char *out) const;

    QByteArray m_ring; // allocated on first append, `capacity` bytes
    qint64 m_head = 0; // ring index of the oldest held byte
    qint64 m_size = 0;
    qint64 m_start = 0;
};
