#pragma once

#include "live/TopicRecords.h"

#include <QString>

#include <optional>

// The local topic-summary cache: one JsonCache entry (kind topics) per recording
// id (client or server id). Nothing here reports an error: a missing or broken
// file reads as none, a failed write leaves the earlier file. Called on the main
// thread.
namespace TopicsCache {

QString filePath(const QString &root, const QString &id);

std::optional<TopicSummary> load(const QString &root, const QString &id);
void save(const QString &root, const TopicSummary &summary, const QString &id);
// Moves an entry to another id; an entry already readable under the new id wins.
void move(const QString &root, const QString &oldId, const QString &newId);

} // namespace TopicsCache
