#pragma once

#include "audio/pulse/PulseRecorder.h"

// The computer audio: a record stream on the monitor of the default PulseAudio
// sink, reopened around the new sink whenever the default sink changes.
class SystemAudioCapture : public PulseRecorder
{
public:
    explicit SystemAudioCapture(int retryDelayMs = 2000);

    static CaptureError describe(const Failure &failure);
};
