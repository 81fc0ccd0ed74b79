#pragma once

#include "records/JsonReading.h"
#include "records/LibraryRecords.h"

#include <QList>
#include <QString>

#include <optional>

// One timed stretch of transcript text. Identity: idx, to which Evidence and the
// segment edit refer.
struct Segment
{
    qint64 idx = 0;
    std::optional<QString> speakerId; // a Speaker::id
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;
    std::optional<bool> edited;
    std::optional<QString> original; // the first transcription of a corrected segment

    Segment() = default;
    // edited and original absent.
    Segment(qint64 idx, std::optional<QString> speakerId, qint64 startMs, qint64 endMs, QString text);

    qint64 id() const { return idx; }
    bool operator==(const Segment &) const = default;
    bool readFields(Json::Fields &f);
};

// The transcript of one recording; every field optional, so {} is a transcript.
struct Transcript
{
    std::optional<QList<Speaker>> speakers;
    std::optional<QList<Segment>> segments;
    std::optional<QString> canUndo; // present while the last edit can be undone

    bool operator==(const Transcript &) const = default;
    bool readFields(Json::Fields &f);
};
