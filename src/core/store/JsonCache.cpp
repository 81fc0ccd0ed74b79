/*
 * Maps a kind and an id to one file through path(), which read, write and remove all go through,
 * so they agree on where an entry lives.
 */
#include "store/JsonCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace JsonCache {

QString path(const QString &root, Kind kind, const QString &id)
{
    QString name = id;
    name.replace(u'/', u'_');
    name.replace(QChar(u'\0'), u'_');
    const QString folder = kind == Kind::topics ? u"topics"_qs : u"names"_qs;
    return root + u'/' + folder + u'/' + name + u".json"_qs;
}

std::optional<QByteArray> read(const QString &root, Kind kind, const QString &id)
{
    QFile file(path(root, kind, id));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool write(const QString &root, Kind kind, const QString &id, const QJsonObject &object)
{
    const QString target = path(root, kind, id);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result needs no check here: QSaveFile remembers a failed write, and commit() then
    // returns false and leaves the target alone.
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return file.commit();
}

bool remove(const QString &root, Kind kind, const QString &id)
{
    const QString target = path(root, kind, id);
    // QFile::remove returns false for a file that does not exist, so the second test makes an
    // absent entry count as removed.
    return QFile::remove(target) || !QFile::exists(target);
}

} // namespace JsonCache
