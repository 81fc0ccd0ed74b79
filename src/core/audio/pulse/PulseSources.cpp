/*
 * Builds a recorder, not yet started, for a mixer source; any value but mic gets computer audio.
 */
#include "audio/pulse/PulseSources.h"
#include "audio/pulse/MicCapture.h"
#include "audio/pulse/SystemAudioCapture.h"

std::unique_ptr<AudioSource> makePulseSource(MixerSource source)
{
    if (source == MixerSource::mic)
        return std::make_unique<MicCapture>();
    return std::make_unique<SystemAudioCapture>();
}
