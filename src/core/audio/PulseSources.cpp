/*
 * Makes the capture for a mixer source: the microphone for mic, system audio otherwise.
 */
#include "audio/PulseSources.h"
#include "audio/MicCapture.h"
#include "audio/SystemAudioCapture.h"

std::unique_ptr<AudioSource> makePulseSource(MixerSource source)
{
    if (source == MixerSource::mic)
        return std::make_unique<MicCapture>();
    return std::make_unique<SystemAudioCapture>();
}
