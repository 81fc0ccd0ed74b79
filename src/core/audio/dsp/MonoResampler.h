#pragma once

#include <QtGlobal>

#include <span>
#include <vector>

// Streaming sample-rate converter from one mono source to 16 kHz: a polyphase
// windowed-sinc filter over the exact rational ratio 16000 / rate.
//
// Consecutive blocks at the same rate form one continuous stream: the filter
// keeps its state and the samples it still needs for lookahead, and releases
// them with later blocks. A change of rate starts a new stream (what the old one
// held back is dropped). Output sample k of a stream lies at input time
// k * rate / 16000, so the stream is not shifted in time.
//
// Thread rule: one instance per source, used by one thread (the capture thread).
class MonoResampler
{
public:
    static constexpr int outputRate = 16000;

    // The block converted to 16 kHz; empty for an empty block or a rate that is
    // not above 0. A rate of exactly 16000 passes the samples through untouched.
    std::vector<float> convert(std::span<const float> samples, double sampleRate);
    // Same, writing into `out` (replaced), so a caller can reuse its buffer.
    void convert(std::span<const float> samples, double sampleRate, std::vector<float> &out);

    int inputRate() const { return m_rate; }
    // Input samples the filter holds back for lookahead: that many samples of
    // silence after the last block release every output it is owed.
    int lookahead() const { return m_half; }

private:
    void configure(int rate);

    int m_rate = 0;         // 0: no stream yet
    qint64 m_up = 1;        // L: output steps per `m_down` input samples
    qint64 m_down = 1;      // M
    int m_half = 0;         // taps on each side of the output instant
    int m_taps = 0;         // 2 * m_half, a multiple of 4
    qint64 m_phases = 1;    // rows of m_table
    std::vector<float> m_table;   // m_phases x m_taps coefficients, each row summing to 1
    std::vector<float> m_history; // unconsumed input, with m_half - 1 samples of left context
    qint64 m_acc = 0;       // time of the next output relative to m_history[0], in 1/L input samples
};
