#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// Small per-recording JSON files kept beside the recordings, one folder per kind:
// <root>/topics/<id>.json and <root>/names/<id>.json, keyed by a client or server
// id. Entries are compact JSON replaced atomically, so a reader sees the old file
// or the new one, never a part. Only files under the kind's folder are touched and
// the store's lock is not involved. Nothing here reports why something failed:
// a cache entry that cannot be read is as good as none.
namespace JsonCache {

enum class Kind { topics, names };

// Where the entry for `id` lives. Every "/" and NUL of the id becomes "_", so the
// name stays inside its folder ("../x" becomes ".._x.json").
QString path(const QString &root, Kind kind, const QString &id);

// The entry's bytes; none when it is missing or cannot be read.
std::optional<QByteArray> read(const QString &root, Kind kind, const QString &id);

// Replaces the entry, making the folder when needed; false when it could not be
// written, and then the earlier entry is left as it was.
bool write(const QString &root, Kind kind, const QString &id, const QJsonObject &object);

// Removes the entry; true when none is left.
bool remove(const QString &root, Kind kind, const QString &id);

} // namespace JsonCache
