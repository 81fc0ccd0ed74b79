#pragma once

#include "audio/pulse/PulseRecorder.h"

// The microphone: a record stream on the default PulseAudio source. A default
// source that is only a sink's monitor counts as no microphone. PulseAudio asks
// no per-app permission, so none is requested; a refused stream is an error.
class MicCapture : public PulseRecorder
{
public:
    explicit MicCapture(int retryDelayMs = 2000);

    static CaptureError describe(const Failure &failure);
};
