#pragma once

#include "audio/capture/AudioSource.h"
#include "audio/dsp/MixerSource.h"

#include <memory>

// The production capture sources: the microphone (default PulseAudio source)
// for `mic`, the computer audio (monitor of the default sink) for `system`.
// Fits CaptureSession::SourceFactory.
std::unique_ptr<AudioSource> makePulseSource(MixerSource source);
