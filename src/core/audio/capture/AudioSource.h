#pragma once

#include "audio/capture/CaptureError.h"

#include <QtGlobal>

#include <functional>
#include <optional>

// One capture source (microphone or computer audio) as the capture session sees it.
//
// Thread rule: the handler is called on the source's own delivery thread (for
// PulseAudio, its mainloop thread). It must only copy the block into the
// session's queue and return; the session does the rest on "notes.capture".
class AudioSource
{
public:
    // `mono` holds `frames` mono float samples at `sampleRate` Hz; valid only during the call.
    using Handler = std::function<void(const float *mono, qsizetype frames, int sampleRate)>;

    virtual ~AudioSource() = default;

    // Starts delivering blocks to `handler`; an error carries a ready-to-show message.
    virtual std::optional<CaptureError> start(Handler handler) = 0;

    // Stops delivery; harmless when not started. No handler call happens after it returns.
    virtual void stop() = 0;

    // Restart now, unless stopped or already restarting (used when the input stalls).
    virtual void kick() {}
};
