#include "store/NamesCache.h"

#include "store/JsonCache.h"
#include "store/LocalStore.h"

namespace NamesCache {

std::optional<NameCheck> load(const LocalStore &store, const QString &recordingId)
{
    const std::optional<QByteArray> bytes = JsonCache::read(store.root(), JsonCache::Kind::names, recordingId);
    if (!bytes)
        return std::nullopt;
    return Json::decode<NameCheck>(*bytes, Json::Keys::exact).toOptional();
}

void save(const LocalStore &store, const NameCheck &check, const QString &recordingId)
{
    // A cache that cannot be written is only a cache: the check is asked again next time.
    (void)JsonCache::write(store.root(), JsonCache::Kind::names, recordingId, check.toJson());
}

} // namespace NamesCache
