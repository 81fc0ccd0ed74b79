/*
 * Builds, edits and converts topic records. The edit methods find a topic by id, trim the new text
 * and return true only when something was altered, so a caller can tell whether there is anything
 * to save. Reading and writing go field by field, with TopicSummary nesting the topics in list
 * order.
 */
#include "live/TopicRecords.h"

#include "text/TextTrim.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

Topic::Topic(QString id, qint64 startMs, qint64 endMs, QString title, QStringList bullets)
    : id(std::move(id)), startMs(startMs), endMs(endMs), title(std::move(title)), bullets(std::move(bullets))
{
}

bool Topic::readFields(Json::Fields &f)
{
    // The chain stops at the first key that fails, so later fields keep their earlier values. The
    // keys must match those in toJson, or stored topics can't be read back.
    return f.required("id"_L1, id) && f.required("startMs"_L1, startMs) && f.required("endMs"_L1, endMs)
        && f.required("title"_L1, title) && f.required("bullets"_L1, bullets);
}

QJsonObject Topic::toJson() const
{
    return QJsonObject{
        {u"id"_s, id},
        {u"startMs"_s, startMs},
        {u"endMs"_s, endMs},
        {u"title"_s, title},
        {u"bullets"_s, QJsonArray::fromStringList(bullets)},
    };
}

TopicSummary::TopicSummary(QString source, QList<Topic> topics)
    : source(std::move(source)), topics(std::move(topics))
{
}

bool TopicSummary::setTitle(const QString &text, const QString &id)
{
    const auto topic = std::find_if(topics.begin(), topics.end(), [&](const Topic &t) { return t.id == id; });
    if (topic == topics.end())
        return false;
    const QString trimmed = trimEditText(text);
    if (trimmed == topic->title)
        return false;
    topic->title = trimmed;
    return true;
}

bool TopicSummary::setBullet(const QString &text, qint64 index, const QString &id)
{
    const auto topic = std::find_if(topics.begin(), topics.end(), [&](const Topic &t) { return t.id == id; });
    if (topic == topics.end())
        return false;
    if (index < 0 || index >= topic->bullets.size())
        return false;
    const QString trimmed = trimEditText(text);
    // Clearing a bullet that is already empty lands here and leaves it in the list.
    if (trimmed == topic->bullets.at(index))
        return false;
    // Removal shifts the later bullets down: after removing index 1 of three, the old index 2 is
    // 1, so indexes held by a caller go stale.
    if (trimmed.isEmpty())
        topic->bullets.removeAt(index);
    else
        topic->bullets[index] = trimmed;
    return true;
}

bool TopicSummary::readFields(Json::Fields &f)
{
    return f.required("source"_L1, source) && f.required("topics"_L1, topics);
}

Decoded<TopicSummary> TopicSummary::fromJson(const QJsonValue &json)
{
    return Json::fromJson<TopicSummary>(json, Json::Keys::exact);
}

QJsonObject TopicSummary::toJson() const
{
    QJsonArray list;
    for (const Topic &topic : topics)
        list.append(topic.toJson());
    return QJsonObject{{u"source"_s, source}, {u"topics"_s, list}};
}
