#pragma once

#include <QString>

#include <optional>

// The two capture sources inside the capture path. The raw value indexes the
// mixer's per-source queues; `AudioMixer::Source` is this same type.
enum class MixerSource { mic = 0, system = 1 };

// "mic" or "system": the name a gap record stores for its source.
inline QString sourceName(MixerSource source)
{
    return source == MixerSource::mic ? QStringLiteral("mic") : QStringLiteral("system");
}

inline std::optional<MixerSource> mixerSourceFromRaw(int raw)
{
    if (raw == 0)
        return MixerSource::mic;
    if (raw == 1)
        return MixerSource::system;
    return std::nullopt;
}
