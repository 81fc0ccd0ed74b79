/*
 * Plays the part of a capture device: start() launches a thread that fills blocks with the chosen
 * signal and hands them to the handler at a steady pace, until stop() joins it. The test and the
 * thread meet in the shared Control, whose atomics steer and count.
 */
#include "support/audio/FakeAudioSource.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

FakeAudioSource::FakeAudioSource(std::shared_ptr<Control> control)
    : m_control(std::move(control))
{
}

FakeAudioSource::~FakeAudioSource()
{
    stop();
}

// A refused start is counted too, and returns before touching a thread that already runs.
std::optional<CaptureError> FakeAudioSource::start(Handler handler)
{
    ++m_control->starts;
    if (m_control->failStart)
        return m_control->failStart;
    // Assigning over a joinable std::thread would end the program, so the old one is joined first.
    stop();
    m_stop = false;
    m_control->running = true;
    m_thread = std::thread([this, handler = std::move(handler)] { run(handler); });
    return std::nullopt;
}

// No block is delivered once this returns. It may wait about one block period, and must not be
// called from the handler, where the thread would join itself.
void FakeAudioSource::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_control->running = false;
}

void FakeAudioSource::run(Handler handler)
{
    using Clock = std::chrono::steady_clock;
    const Control &c = *m_control;
    std::vector<float> block(size_t(c.blockFrames));
    const auto period = std::chrono::duration<double>(double(c.blockFrames) / c.sampleRate / c.speed);
    auto due = Clock::now();
    qint64 n = 0;
    while (!m_stop) {
        // Adding to the last due time, not to now, keeps delays from piling up. By default a block
        // is due every 4096 / 48000 s, about 85 ms.
        due += std::chrono::duration_cast<Clock::duration>(period);
        std::this_thread::sleep_until(due);
        if (m_stop)
            break;
        if (c.stalled) {
            ++m_control->stalledBlocks;
            continue;
        }
        for (float &x : block) {
            switch (c.signal.load()) {
            case Signal::sine:
                x = c.amplitude * float(std::sin(2.0 * std::numbers::pi * c.hz * double(n) / c.sampleRate));
                break;
            case Signal::silence: x = 0.0f; break;
            case Signal::sineWithNaN:
                x = n % 500 == 7 ? std::numeric_limits<float>::quiet_NaN()
                                 : c.amplitude * float(std::sin(2.0 * std::numbers::pi * c.hz * double(n) / c.sampleRate));
                break;
            case Signal::sineWithInfinity:
                // Samples 7, 507 and 1007 become minus, plus and minus infinity.
                x = n % 500 == 7 ? ((n / 500) % 2 ? 1.0f : -1.0f) * std::numeric_limits<float>::infinity()
                                 : c.amplitude * float(std::sin(2.0 * std::numbers::pi * c.hz * double(n) / c.sampleRate));
                break;
            }
            ++n;
        }
        handler(block.data(), qsizetype(block.size()), c.sampleRate);
        m_control->deliveredFrames += qint64(block.size());
    }
}
