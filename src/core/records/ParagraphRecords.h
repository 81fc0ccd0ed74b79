#pragma once

#include "records/JsonReading.h"

#include <QList>
#include <QString>

#include <optional>

// A finished live paragraph transcribed again from its audio; its text replaces the
// live text of that paragraph.
struct RefinedParagraph
{
    QString text;
    std::optional<qint64> elapsedMs; // reported by the server, not used

    bool operator==(const RefinedParagraph &) const = default;
    bool readFields(Json::Fields &f);
};

// The summary of a stretch of live text. Every field is optional, so an empty answer
// reads as a summary without title and points; absent bullets count as none.
struct ParagraphSummary
{
    std::optional<QString> title;
    std::optional<QList<QString>> bullets;

    bool operator==(const ParagraphSummary &) const = default;
    bool readFields(Json::Fields &f);
};

// A translated live paragraph; only `text` is used.
struct ParagraphTranslation
{
    QString text;
    std::optional<QString> target;
    std::optional<QString> model;

    bool operator==(const ParagraphTranslation &) const = default;
    bool readFields(Json::Fields &f);
};
