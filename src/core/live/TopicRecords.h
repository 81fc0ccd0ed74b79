#pragma once

#include "records/JsonReading.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One topic block of a recording: a time range with a title and bullet points.
// Identity: id.
struct Topic
{
    QString id;
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString title;
    QStringList bullets;

    Topic() = default;
    Topic(QString id, qint64 startMs, qint64 endMs, QString title, QStringList bullets);

    bool operator==(const Topic &) const = default;
    bool readFields(Json::Fields &f);
    QJsonObject toJson() const;
};

// The topic blocks of one recording. `source` is "live" for topics made from live
// sections and "transcript" for those made from the transcript.
struct TopicSummary
{
    QString source;
    QList<Topic> topics;

    TopicSummary() = default;
    TopicSummary(QString source, QList<Topic> topics);

    // Sets the trimmed text as the title of the first topic with this id; false when
    // there is no such topic or the title is unchanged. An empty title is stored.
    bool setTitle(const QString &text, const QString &id);
    // Replaces the bullet at `index` of the first topic with this id by the trimmed
    // text, or removes it when that is empty; false when there is no such topic, the
    // index is out of range or nothing changed.
    bool setBullet(const QString &text, qint64 index, const QString &id);

    bool operator==(const TopicSummary &) const = default;
    bool readFields(Json::Fields &f);

    // The local cache form: keys are the field names, every key required, other keys
    // ignored; a missing key or a value of another type makes the whole summary
    // unreadable.
    static Decoded<TopicSummary> fromJson(const QJsonValue &json);
    QJsonObject toJson() const;
};
