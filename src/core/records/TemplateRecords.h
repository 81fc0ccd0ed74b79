#pragma once

#include "records/JsonReading.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One section of a document template. An absent key marks a section the user has
// just added and the server has not keyed yet.
struct TemplateSection
{
    std::optional<QString> key;
    QString title;
    QString type; // a section type, as for DocSection
    std::optional<QString> instruction;
    std::optional<QStringList> columns;   // for "table"
    std::optional<QStringList> questions; // for "qa"
    std::optional<QString> example;

    TemplateSection() = default;
    // A new section: key absent.
    TemplateSection(QString title, QString type, std::optional<QString> instruction,
                    std::optional<QStringList> columns, std::optional<QStringList> questions,
                    std::optional<QString> example);

    bool operator==(const TemplateSection &) const = default;
    bool readFields(Json::Fields &f);
};

// One document template, built in or the user's own. Identity: id (empty for a
// template not yet saved). scope "builtin" cannot be edited; "personal" is the user's.
struct TemplateInfo
{
    QString id;
    QString kind; // "meeting" or "lecture"
    QString name;
    std::optional<QString> scope;
    std::optional<QString> context;
    std::optional<QList<TemplateSection>> sections;

    TemplateInfo() = default;
    TemplateInfo(QString id, QString kind, QString name, std::optional<QString> scope,
                 std::optional<QString> context, std::optional<QList<TemplateSection>> sections);

    QString displayName() const; // the English name of a built-in template in English
    bool operator==(const TemplateInfo &) const = default;
    bool readFields(Json::Fields &f);
};

// The answer that lists templates, built-in and the user's own, in the server's order.
struct TemplateList
{
    QList<TemplateInfo> templates;

    bool readFields(Json::Fields &f);
};

// What making the document again with another template would do; every field optional.
struct TemplatePreview
{
    std::optional<qint64> keptEditedItems;
    std::optional<qint64> droppedEditedItems;
    std::optional<bool> isCurrent;

    bool operator==(const TemplatePreview &) const = default;
    bool readFields(Json::Fields &f);
};
