/*
 * Passes sample blocks between threads through two rings, one of samples and one of headers. push
 * adds to both or to neither, so the header lengths always sum to the queued samples. take copies
 * both out under the lock and then rebuilds the blocks from the copies. The counters only grow;
 * the ring position is their remainder.
 */
#include "audio/SourceInbox.h"

#include <algorithm>
#include <cstring>

SourceInbox::SourceInbox(qsizetype capacitySamples, qsizetype capacityBlocks)
    : m_ring(size_t(capacitySamples))
    , m_headers(size_t(capacityBlocks))
{
}

bool SourceInbox::push(const float *mono, qsizetype frames, int sampleRate, qint64 atMs)
{
    if (!mono || frames <= 0)
        return true;
    const qint64 capacity = qint64(m_ring.size());
    QMutexLocker lock(&m_mutex);
    // Either ring can be full first: many tiny blocks use up the headers while samples still fit.
    if (m_writeSample - m_readSample + frames > capacity
        || m_writeBlock - m_readBlock >= qint64(m_headers.size())) {
        ++m_dropped;
        return false;
    }
    // The block may wrap: with capacity 10, position 8 and 5 frames, 2 go to the end and 3 to the
    // start.
    const qint64 at = m_writeSample % capacity;
    const qint64 first = std::min<qint64>(frames, capacity - at);
    std::memcpy(m_ring.data() + at, mono, size_t(first) * sizeof(float));
    if (first < frames)
        std::memcpy(m_ring.data(), mono + first, size_t(frames - first) * sizeof(float));
    m_headers[size_t(m_writeBlock % qint64(m_headers.size()))] = Header{sampleRate, atMs, frames};
    m_writeSample += frames;
    ++m_writeBlock;
    return true;
}

const std::vector<SourceInbox::Block> &SourceInbox::take()
{
    m_taken.clear();
    m_takenHeaders.clear();
    m_blocks.clear();
    {
        QMutexLocker lock(&m_mutex);
        const qint64 capacity = qint64(m_ring.size());
        const qint64 count = m_writeSample - m_readSample;
        if (count > 0) {
            m_taken.resize(size_t(count));
            const qint64 at = m_readSample % capacity;
            const qint64 first = std::min(count, capacity - at);
            std::memcpy(m_taken.data(), m_ring.data() + at, size_t(first) * sizeof(float));
            if (first < count)
                std::memcpy(m_taken.data() + first, m_ring.data(), size_t(count - first) * sizeof(float));
        }
        for (qint64 b = m_readBlock; b < m_writeBlock; ++b)
            m_takenHeaders.push_back(m_headers[size_t(b % qint64(m_headers.size()))]);
        m_readSample = m_writeSample;
        m_readBlock = m_writeBlock;
    }
    // The spans point into m_taken, which has its final size by now; growing it later would leave
    // them dangling.
    qsizetype offset = 0;
    for (const Header &h : m_takenHeaders) {
        m_blocks.push_back(Block{h.sampleRate, h.atMs, std::span<float>(m_taken.data() + offset, size_t(h.frames))});
        offset += h.frames;
    }
    return m_blocks;
}

void SourceInbox::clear()
{
    QMutexLocker lock(&m_mutex);
    // Skips the queued data without touching it; the dropped count stays.
    m_readSample = m_writeSample;
    m_readBlock = m_writeBlock;
}

qint64 SourceInbox::dropped() const
{
    QMutexLocker lock(&m_mutex);
    return m_dropped;
}
