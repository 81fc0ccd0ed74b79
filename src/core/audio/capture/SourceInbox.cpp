/*
 * Samples and their headers travel through two rings whose positions are ever-growing counters, so
 * write minus read is the fill level. push() checks the room in both rings, copies and advances
 * the write counters; take() snapshots the counters, copies without the lock and then advances the
 * read counters. Frames that found no room are counted until a later block, takeLost() or clear()
 * settles them.
 */
#include "audio/capture/SourceInbox.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

qint64 atRate(qint64 frames, int from, int to)
{
    // Example: 480 frames at 48000 Hz become 160 at 16000 Hz. A rate of 0 means nothing has been
    // lost yet, so the count passes unchanged.
    return from == to || from <= 0 ? frames : frames * to / from;
}

// Copies `count` items from ring position `at` on, wrapping at the end.
template<typename T>
void copyOut(const T *ring, qint64 capacity, qint64 at, qint64 count, T *out)
{
    const qint64 from = at % capacity;
    // With capacity 8, position 6 and count 5, two items come from the end of the ring and three
    // from its start.
    const qint64 first = std::min(count, capacity - from);
    std::copy_n(ring + from, first, out);
    std::copy_n(ring, count - first, out + first);
}

} // namespace

SourceInbox::SourceInbox(qsizetype capacitySamples, qsizetype capacityBlocks)
    : m_ring(new float[size_t(capacitySamples)])
    , m_ringSize(capacitySamples)
    , m_headers(size_t(capacityBlocks))
{
}

bool SourceInbox::push(const float *mono, qsizetype frames, int sampleRate, qint64 atMs)
{
    if (!mono || frames <= 0)
        return true;
    const qint64 capacity = m_ringSize;
    QMutexLocker lock(&m_mutex);
    // Either ring can be the full one: many tiny blocks use up the headers while sample room
    // remains.
    if (m_writeSample - m_readSample + frames > capacity
        || m_writeBlock - m_readBlock >= qint64(m_headers.size())) {
        ++m_dropped;
        // Earlier losses are converted to this block's rate before adding, since the sum is kept
        // at a single rate.
        m_lostFrames = atRate(m_lostFrames, m_lostRate, sampleRate) + frames;
        m_lostRate = sampleRate;
        return false;
    }
    const qint64 at = m_writeSample % capacity;
    const qint64 first = std::min<qint64>(frames, capacity - at);
    std::memcpy(m_ring.get() + at, mono, size_t(first) * sizeof(float));
    if (first < frames)
        std::memcpy(m_ring.get(), mono + first, size_t(frames - first) * sizeof(float));
    m_headers[size_t(m_writeBlock % qint64(m_headers.size()))] =
        Header{sampleRate, atMs, frames, atRate(m_lostFrames, m_lostRate, sampleRate)};
    m_lostFrames = 0;
    m_writeSample += frames;
    ++m_writeBlock;
    return true;
}

const std::vector<SourceInbox::Block> &SourceInbox::take()
{
    m_blocks.clear();
    qint64 readSample, writeSample, readBlock, writeBlock;
    {
        QMutexLocker lock(&m_mutex);
        readSample = m_readSample;
        writeSample = m_writeSample;
        readBlock = m_readBlock;
        writeBlock = m_writeBlock;
    }
    // [read, write) is ours until the positions move below: the producer only
    // writes past `write`, into room it checked for under the mutex.
    m_taken.resize(size_t(writeSample - readSample));
    m_takenHeaders.resize(size_t(writeBlock - readBlock));
    if (!m_taken.empty())
        copyOut(m_ring.get(), m_ringSize, readSample, writeSample - readSample, m_taken.data());
    if (!m_takenHeaders.empty())
        copyOut(m_headers.data(), qint64(m_headers.size()), readBlock, writeBlock - readBlock, m_takenHeaders.data());
    {
        QMutexLocker lock(&m_mutex);
        // Releases only the snapshot. A block pushed during the copy lies beyond it and waits for
        // the next take.
        m_readSample = writeSample;
        m_readBlock = writeBlock;
    }
    qsizetype offset = 0;
    for (const Header &h : m_takenHeaders) {
        // The spans point into m_taken, which already has its final size here; resizing it at the
        // next take is what ends their validity.
        m_blocks.push_back(Block{h.sampleRate, h.atMs, std::span<float>(m_taken.data() + offset, size_t(h.frames)),
                                 h.lostBefore});
        offset += h.frames;
    }
    return m_blocks;
}

SourceInbox::Lost SourceInbox::takeLost()
{
    QMutexLocker lock(&m_mutex);
    return Lost{std::exchange(m_lostFrames, 0), m_lostRate};
}

void SourceInbox::clear()
{
    QMutexLocker lock(&m_mutex);
    // Catching up with the write counters empties both rings without touching the samples; the
    // total of dropped blocks stays.
    m_readSample = m_writeSample;
    m_readBlock = m_writeBlock;
    m_lostFrames = 0;
}

qint64 SourceInbox::dropped() const
{
    QMutexLocker lock(&m_mutex);
    return m_dropped;
}
