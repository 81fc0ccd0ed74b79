#include "live/TopicsCache.h"

#include "records/JsonReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace TopicsCache {

QString filePath(const QString &root, const QString &id)
{
    QString name = id;
    name.replace(u'/', u'_');
    return root + QStringLiteral("/topics/") + name + QStringLiteral(".json");
}

std::optional<TopicSummary> load(const QString &root, const QString &id)
{
    QFile file(filePath(root, id));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const Decoded<QJsonValue> json = Json::parse(file.readAll());
    if (!json)
        return std::nullopt;
    return TopicSummary::fromJson(*json).toOptional();
}

void save(const QString &root, const TopicSummary &summary, const QString &id)
{
    const QString path = filePath(root, id);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(summary.toJson()).toJson(QJsonDocument::Compact));
    file.commit();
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
        QFile::remove(filePath(root, oldId));
}

} // namespace TopicsCache
