#pragma once

#include <QMutex>
#include <QtGlobal>

#include <span>
#include <vector>

// The hand-over of sample blocks from a source's delivery thread to the capture
// thread: a fixed ring of samples plus a ring of block headers, behind one mutex
// held only for a copy. push() never allocates, so a device callback can call it.
class SourceInbox
{
public:
    struct Block
    {
        int sampleRate;
        qint64 atMs; // capture-clock time of delivery
        std::span<float> samples; // the capture thread may change them in place
    };

    explicit SourceInbox(qsizetype capacitySamples = qsizetype(1) << 19, qsizetype capacityBlocks = 1024);

    // Any thread. Copies the block in; a block that does not fit is dropped
    // (the capture thread has fallen seconds behind) and false is returned.
    bool push(const float *mono, qsizetype frames, int sampleRate, qint64 atMs);

    // Capture thread only. Moves every queued block out, oldest first; the
    // spans stay valid (and the caller's to change) until the next take().
    const std::vector<Block> &take();

    // Capture thread only. Drops whatever is queued.
    void clear();

    qint64 dropped() const;

private:
    struct Header
    {
        int sampleRate;
        qint64 atMs;
        qsizetype frames;
    };

    mutable QMutex m_mutex;
    std::vector<float> m_ring;
    std::vector<Header> m_headers;
    qint64 m_readSample = 0; // running counters; positions are modulo the ring sizes
    qint64 m_writeSample = 0;
    qint64 m_readBlock = 0;
    qint64 m_writeBlock = 0;
    qint64 m_dropped = 0;

    // The capture thread's copies, reused between takes.
    std::vector<float> m_taken;
    std::vector<Header> m_takenHeaders;
    std::vector<Block> m_blocks;
};
