#pragma once

#include <QMutex>
#include <QtGlobal>

#include <memory>
#include <span>
#include <vector>

// The hand-over of sample blocks from a source's delivery thread to the capture
// thread: a fixed ring of samples plus a ring of block headers. push() never
// allocates and holds the mutex only for one block's copy, so a device callback
// can call it; take() holds it only to read and to move the positions, and
// copies the backlog out without it (one producer, one consumer: the producer
// never writes into the stretch the consumer has not released yet).
class SourceInbox
{
public:
    struct Block
    {
        int sampleRate;
        qint64 atMs; // capture-clock time of delivery
        std::span<float> samples; // the capture thread may change them in place
        // Frames (at this block's rate) dropped just before it because the
        // inbox was full: the capture thread stands silence in for them.
        qint64 lostBefore = 0;
    };

    explicit SourceInbox(qsizetype capacitySamples = qsizetype(1) << 19, qsizetype capacityBlocks = 1024);

    // Any thread. Copies the block in; a block that does not fit is dropped
    // (the capture thread has fallen seconds behind), its length is carried to
    // the next block that fits as `lostBefore`, and false is returned.
    bool push(const float *mono, qsizetype frames, int sampleRate, qint64 atMs);

    // Capture thread only. Moves every queued block out, oldest first; the
    // spans stay valid (and the caller's to change) until the next take().
    const std::vector<Block> &take();

    // Capture thread only, once the source has stopped delivering: the frames
    // dropped after the last block that fitted, which no later block will
    // carry now (zero frames when none), and they are no longer counted.
    struct Lost
    {
        qint64 frames = 0;
        int sampleRate = 0;
    };
    Lost takeLost();

    // Capture thread only. Drops whatever is queued, and the count of frames
    // lost that no block has carried yet.
    void clear();

    qint64 dropped() const; // blocks dropped since construction

private:
    struct Header
    {
        int sampleRate;
        qint64 atMs;
        qsizetype frames;
        qint64 lostBefore;
    };

    mutable QMutex m_mutex;
    // Left uninitialised: only samples written are ever read, and the pages of
    // an untouched ring cost nothing (the engine holds two from the program's start).
    std::unique_ptr<float[]> m_ring;
    qint64 m_ringSize;
    std::vector<Header> m_headers;
    qint64 m_readSample = 0; // running counters; positions are modulo the ring sizes
    qint64 m_writeSample = 0;
    qint64 m_readBlock = 0;
    qint64 m_writeBlock = 0;
    qint64 m_dropped = 0;
    qint64 m_lostFrames = 0; // dropped since the last block that fitted, at m_lostRate
    int m_lostRate = 0;

    // The capture thread's copies, reused between takes.
    std::vector<float> m_taken;
    std::vector<Header> m_takenHeaders;
    std::vector<Block> m_blocks;
};
