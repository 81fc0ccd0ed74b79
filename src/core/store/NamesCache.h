#pragma once

#include "records/NameRecords.h"

#include <QString>

#include <optional>

class LocalStore;

// The names cache: one JsonCache entry (kind names) per recording, camelCase keys
// as NameCheck::toJson writes them. The app calls it on the main thread. Failures
// are silent: a missing or damaged file reads as none, a failed write leaves the
// previous file.
namespace NamesCache {
std::optional<NameCheck> load(const LocalStore &store, const QString &recordingId);
void save(const LocalStore &store, const NameCheck &check, const QString &recordingId);
} // namespace NamesCache
