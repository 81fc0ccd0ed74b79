#pragma once

#include "audio/capture/AudioSource.h"

#include <QMutex>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

// A capture source that generates its blocks on a thread of its own, paced in
// real time (or `speed` times faster), as a device would. The test keeps the
// shared Control to steer it after the session has taken the source.
class FakeAudioSource : public AudioSource
{
public:
    // The broken ones put a NaN or an infinity at every 500th sample of the sine.
    enum class Signal { sine, silence, sineWithNaN, sineWithInfinity };

    struct Control
    {
        // Set before start.
        int sampleRate = 48000;
        int blockFrames = 4096;
        double hz = 440.0;
        float amplitude = 0.5f;
        double speed = 1.0;
        std::optional<CaptureError> failStart;

        // Steered while running.
        std::atomic<Signal> signal{Signal::sine};
        std::atomic<bool> stalled{false}; // delivers nothing while set

        // Observed.
        std::atomic<int> starts{0};
        std::atomic<int> kicks{0};
        std::atomic<bool> running{false};
        std::atomic<qint64> deliveredFrames{0};
        std::atomic<qint64> stalledBlocks{0}; // blocks held back while stalled
    };

    explicit FakeAudioSource(std::shared_ptr<Control> control);
    ~FakeAudioSource() override;

    std::optional<CaptureError> start(Handler handler) override;
    void stop() override;
    void kick() override { ++m_control->kicks; }

private:
    void run(Handler handler);

    std::shared_ptr<Control> m_control;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};
