#pragma once

#include "records/JsonReading.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One place where a name was heard.
struct NameSpot
{
    qint64 idx = 0; // Segment.idx
    qint64 startMs = 0;
    QString quote;

    bool operator==(const NameSpot &) const = default;
    bool readFields(Json::Fields &f);
};

// One proposed correction of a name or term; identified by `heard`.
struct NameSuggestion
{
    QString heard;
    QString suggestion; // may be empty
    QString kind;       // "person", "work", "organization", "place", "term" or another word
    QString confidence; // only "high" is tested
    QString reason;
    qint64 count = 0;
    QList<NameSpot> segments;
    std::optional<QString> state; // none while pending; "applied" or "dismissed"

    QString id() const { return heard; }
    bool pending() const { return !state.has_value(); }
    bool sure() const;
    bool vocabularyByDefault() const;
    QString kindLabel() const; // in the UI language of the moment

    bool operator==(const NameSuggestion &) const = default;
    bool readFields(Json::Fields &f);
};

// The result of one names check; also the content of the names cache file.
struct NameCheck
{
    QList<NameSuggestion> names; // in the server's order
    std::optional<QString> model;
    std::optional<bool> partial;

    QList<NameSuggestion> pending() const;
    // Pending suggestions whose heard text occurs in `text` (case-sensitive).
    QList<NameSuggestion> flags(const QString &text) const;
    // Sets the state (and the suggestion text when given) of the first
    // suggestion heard as `heard`; nothing when there is none.
    void mark(const QString &heard, const QString &state, const std::optional<QString> &suggestion = std::nullopt);

    // The cache file's form: camelCase keys exactly as the field names,
    // optional members left out when absent. Read it back with
    // Json::decode<NameCheck>(bytes, Json::Keys::exact); the server's answer
    // (snake_case keys) reads with the default key conversion.
    QJsonObject toJson() const;

    bool operator==(const NameCheck &) const = default;
    bool readFields(Json::Fields &f);
};
