#pragma once

#include "audio/gaps/InputGap.h"
#include "records/JsonReading.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The records of meta.json. JSON keys are the field names; optional fields
// without a value are left out (never null) and read back as absent from a
// missing key or null. A missing required field, or a value of the wrong type
// anywhere (nested records included), makes the whole record unreadable.

// One chunk file of a recording ("%05d.aac" of `seq` in the recording's folder).
struct LocalChunk
{
    qint64 seq = 0;
    qint64 bytes = 0;
    qint64 durationMs = 0;
    bool stored = false; // the server has confirmed it

    bool readFields(Json::Fields &f);
    QJsonObject toJson() const;
    bool operator==(const LocalChunk &) const = default;
};

// A mark placed while recording ("bookmark" or "memo").
struct LocalMark
{
    QString kind;
    qint64 atMs = 0;
    std::optional<QString> text;

    bool readFields(Json::Fields &f);
    QJsonObject toJson() const;
    bool operator==(const LocalMark &) const = default;
};

// Latency measurements of one recording, all absent at creation.
struct Timings
{
    std::optional<qint64> liveFirstTextMs;
    std::optional<qint64> transcriptReadyMs;
    std::optional<qint64> documentReadyMs;

    bool readFields(Json::Fields &f);
    QJsonObject toJson() const;
    bool operator==(const Timings &) const = default;
};

// The local record of one recording: the content of <root>/<clientId>/meta.json.
struct LocalRecording
{
    QString clientId;
    QString kind;
    std::optional<QString> title;
    QString source;    // "both", "system", "mic", "file" or "other"; not interpreted here
    QString startedAt; // ISO-8601 text; the listing order (compared as text)
    std::optional<QString> endedAt;
    QList<LocalChunk> chunks;
    QList<LocalMark> marks;
    std::optional<QString> serverId;
    bool uploaded = false;
    std::optional<QString> lastError;
    Timings timings;
    std::optional<QString> tiroText;
    std::optional<double> tiroDocSeconds;
    std::optional<QString> folder;
    std::optional<QString> context;
    std::optional<QList<InputGap>> gaps;
    // Uploaded without keeping audio, and some listed chunk files are not deleted
    // yet; the store retries. Written only while true.
    bool audioToDelete = false;

    LocalRecording() = default;
    // Every other field takes its creation value (no end, no chunks, not uploaded...).
    LocalRecording(const QString &clientId, const QString &kind, const std::optional<QString> &title,
                   const QString &source, const QString &startedAt);

    // Read through the shared JSON reader with exact keys (Json::Keys::exact).
    bool readFields(Json::Fields &f);
    static std::optional<LocalRecording> fromJson(const QJsonObject &object);
    // Fails (nullopt) only when the record holds a number JSON cannot carry
    // (a non-finite `tiroDocSeconds`): nothing is then written for it.
    std::optional<QJsonObject> toJson() const;

    // meta.json bytes: indented, keys of every object in ascending order.
    static std::optional<LocalRecording> decode(const QByteArray &bytes);
    std::optional<QByteArray> encode() const;

    bool operator==(const LocalRecording &) const = default;
};
