#include "live/TopicsCache.h"

#include "records/JsonReading.h"
#include "store/JsonCache.h"

namespace TopicsCache {

QString filePath(const QString &root, const QString &id)
{
    return JsonCache::path(root, JsonCache::Kind::topics, id);
}

std::optional<TopicSummary> load(const QString &root, const QString &id)
{
    const std::optional<QByteArray> bytes = JsonCache::read(root, JsonCache::Kind::topics, id);
    if (!bytes)
        return std::nullopt;
    const Decoded<QJsonValue> json = Json::parse(*bytes);
    if (!json)
        return std::nullopt;
    return TopicSummary::fromJson(*json).toOptional();
}

void save(const QString &root, const TopicSummary &summary, const QString &id)
{
    // A failed write leaves the earlier entry; the summary is made again when asked.
    (void)JsonCache::write(root, JsonCache::Kind::topics, id, summary.toJson());
}

void move(const QString &root, const QString &oldId, const QString &newId)
{
    if (oldId == newId)
        return;
    const std::optional<TopicSummary> old = load(root, oldId);
    if (!old)
        return;
    if (!load(root, newId))
        save(root, *old, newId);
    // The old entry goes only once the new one reads back: a failed write must not lose it.
    if (load(root, newId))
        JsonCache::remove(root, JsonCache::Kind::topics, oldId);
}

} // namespace TopicsCache
