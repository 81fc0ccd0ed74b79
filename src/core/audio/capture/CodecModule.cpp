/*
 * Opens the codec library on demand, fetches its function table through one exported entry point
 * and caches the table in a process-wide state. The cache is tied to the file name it was loaded
 * under, so setting another name makes the next load open that file.
 */
#include "audio/capture/CodecModule.h"

#include "text/Lang.h"

#include <QFile>

#include <dlfcn.h>
#include <mutex>

namespace {

struct State
{
    std::mutex mutex;
    QString fileName = QStringLiteral("libostrel-codec.so");
    QString loadedName;
    const Codec::Api *loaded = nullptr;
};

State &state()
{
    static State s;
    return s;
}

QString failed(const QString &why)
{
    return T(QStringLiteral("녹음에 필요한 오디오 인코더를 불러오지 못했습니다"),
             QStringLiteral("Couldn't load the audio encoder that recording needs"))
           + QStringLiteral(" (") + why + QStringLiteral(")");
}

} // namespace

namespace CodecModule {

const Codec::Api *load(QString *error)
{
    State &s = state();
    // Held through the whole load, so threads that arrive together open the module once and the
    // name cannot change midway.
    std::lock_guard lock(s.mutex);
    if (s.loaded && s.loadedName == s.fileName)
        return s.loaded;

    // Never closed: the objects it makes live as long as the recordings that use them.
    void *handle = dlopen(QFile::encodeName(s.fileName).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        if (error)
            *error = failed(QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    const auto entry = reinterpret_cast<Codec::EntryPoint>(dlsym(handle, Codec::entryPoint));
    const Codec::Api *api = entry ? entry() : nullptr;
    // The version is compared before the table is cached or handed out, because its other fields
    // can be relied on only when both sides agree on the layout. A failure leaves an earlier
    // cached table in place.
    if (!api || api->version != Codec::apiVersion) {
        if (error)
            *error = failed(s.fileName);
        return nullptr;
    }
    s.loaded = api;
    s.loadedName = s.fileName;
    return api;
}

QString fileName()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    return s.fileName;
}

void setFileName(const QString &name)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.fileName = name;
}

} // namespace CodecModule
