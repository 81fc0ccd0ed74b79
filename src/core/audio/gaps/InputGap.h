#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace Json {
class Fields;
}

// A stretch of a recording in which the watched source delivered no sound.
// Positions (`startMs`, `endMs`) count recorded audio; `wallMs` counts real time,
// so during a sleep it can exceed the recorded length.
struct InputGap
{
    QString source;               // "mic" or "system"
    QString reason;               // "silent", "stalled", "lid" or "sleep"
    qint64 startMs = 0;
    std::optional<qint64> endMs;  // absent while the gap is open
    qint64 wallMs = 0;
    bool otherHeard = false;

    // Its form inside meta.json: "endMs" is left out while absent and may be
    // missing or null on read; every other key is required and typed, else the
    // object is unreadable (nullopt).
    // Read through the shared JSON rules with exact keys.
    static std::optional<InputGap> fromJson(const QJsonObject &object);
    QJsonObject toJson() const;
    bool readFields(Json::Fields &f);

    bool operator==(const InputGap &) const = default;
};
