#pragma once

#include "records/JSONValue.h"
#include "records/JsonReading.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// A passage of the transcript that supports a document item or an answer. The two
// segment indexes may come in either order: users take the smaller as the start.
struct Evidence
{
    qint64 segStart = 0;
    qint64 segEnd = 0;
    qint64 startMs = 0;
    qint64 endMs = 0;
    std::optional<QString> quote;

    bool operator==(const Evidence &) const = default;
    bool readFields(Json::Fields &f);
};

// One item of a document section. Identity: id. Type "action" marks a to-do item.
// The keys of `fields` are kept exactly as sent ("label", "owner", "due_date",
// "due_raw", "decided_by", "cells").
struct DocItem
{
    QString id;
    std::optional<QString> groupTitle;
    QString type;
    QString kind;
    QString text;
    std::optional<QMap<QString, JSONValue>> fields;
    std::optional<QString> speaker;
    std::optional<QList<Evidence>> evidence; // the first one is the item's source passage
    std::optional<bool> needsReview;
    std::optional<QStringList> reviewReasons;
    std::optional<bool> locked; // edited by the user; survives a remake

    // The non-blank string under `key`, exactly as stored; absent otherwise.
    std::optional<QString> field(const QString &key) const;
    // The table cells: one text per element of the "cells" array (a non-blank string
    // as stored, anything else the empty text); empty when there is no such array.
    QStringList cells() const;

    bool operator==(const DocItem &) const = default;
    bool readFields(Json::Fields &f);
};

// One section of a document. Identity: key. `type` is one of "prose", "bullets",
// "grouped", "decision", "action", "qa", "table", "quote", "term" (kept as sent).
struct DocSection
{
    QString key;
    QString title;
    QString type;
    std::optional<QStringList> columns; // a "table" section's column names
    std::optional<QList<DocItem>> items;

    const QString &id() const { return key; }
    bool operator==(const DocSection &) const = default;
    bool readFields(Json::Fields &f);
};

// The head of a document; every field optional. durationMs is a length.
struct DocHeader
{
    std::optional<QString> title;
    std::optional<QString> startedAt;
    std::optional<qint64> durationMs;
    std::optional<QString> place;
    std::optional<QStringList> attendees;
    std::optional<QString> kind; // "meeting" or "lecture"

    bool operator==(const DocHeader &) const = default;
    bool readFields(Json::Fields &f);
};

// The template a document was made with.
struct TemplateRef
{
    QString id;
    QString name;

    QString displayName() const; // the English name of a built-in template in English
    bool operator==(const TemplateRef &) const = default;
    bool readFields(Json::Fields &f);
};

// The structured document of one recording.
struct NoteDocument
{
    QString id;
    qint64 version = 0;
    DocHeader header;
    TemplateRef templateRef; // wire key "template" (a C++ keyword)
    std::optional<qint64> reviewCount;
    std::optional<QList<DocSection>> sections;

    bool operator==(const NoteDocument &) const = default;
    bool readFields(Json::Fields &f);
};

// The item with id `id` in any section of `document`.
std::optional<DocItem> findItem(const std::optional<NoteDocument> &document, const QString &id);

// The answer to a question about a recording.
struct AskAnswer
{
    QString answer;
    std::optional<QList<Evidence>> evidence;
    std::optional<QString> model;

    bool operator==(const AskAnswer &) const = default;
    bool readFields(Json::Fields &f);
};

// The outcome of an edit request; every field optional, so an empty answer reads as
// nothing set. Absent counts count as 0 where shown.
struct EditResult
{
    std::optional<QString> summary;
    std::optional<QString> undone;
    std::optional<qint64> changedPlaces;
    std::optional<qint64> changedItems;

    bool operator==(const EditResult &) const = default;
    bool readFields(Json::Fields &f);
};
