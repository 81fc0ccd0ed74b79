#include "CompositionRoot.h"

#include "AppModel.h"

#include "system/LogindSignals.h"
#include "audio/pulse/PulseSources.h"
#include "live/NotesLiveServices.h"
#include "server/AuthConfigCache.h"
#include "server/KeychainTokenStore.h"
#include "server/TokenStore.h"

namespace {

// The launch's repairs of what a crash left in the store.
void repairAfterCrash(LocalStore &store)
{
    // An import's record gets its end time only when the whole file has been
    // converted: one without it was cut off and must not be uploaded as complete.
    for (const LocalRecording &record : store.all()) {
        if (record.source == QLatin1String("file") && !record.endedAt && !record.uploaded)
            store.remove(record.clientId);
    }
    store.recoverInterrupted();
}

} // namespace

ModelServices CompositionRoot::build(Options options)
{
    ModelServices s;
    s.settings = options.settings
                     ? options.settings
                     : std::make_shared<QSettings>(QStringLiteral("Wrenfold"), QStringLiteral("Ostrel"));
    s.start = StartSettings::read(*s.settings, options.env);

    s.shared = std::make_shared<SharedSettings>();
    s.shared->setBaseURL(s.start.baseURL);
    s.shared->setKeepAudio(s.start.keepAudio);
    const std::shared_ptr<SharedSettings> shared = s.shared;
    const auto baseURL = [shared] { return shared->baseURL(); };

    // Read on the model's pool at start (every recording's meta.json, then the
    // repairs), not here on the main thread.
    LocalStore::Options storeOptions;
    storeOptions.loadLater = true;
    storeOptions.afterLoad = &repairAfterCrash;
    s.store = std::make_shared<LocalStore>(s.start.storeRoot, storeOptions);

    std::shared_ptr<TokenStore> tokens;
    if (s.start.memoryKeychain)
        tokens = std::make_shared<MemoryTokenStore>();
    else
        tokens = std::make_shared<KeychainTokenStore>(TokenStores::keychainService(), s.start.keychainAccount);
    // The same file as the settings, so a test's private settings hold its cache too.
    auto configCache = std::make_shared<DefaultsConfigCache>(s.settings->fileName());
    s.auth = std::make_shared<AuthSession>(s.start.deviceId, tokens, configCache, baseURL, nullptr,
                                           AuthSession::Clock{}, options.cognitoEndpoint);

    s.api = std::make_shared<NotesAPI>(baseURL, s.auth);
    const std::shared_ptr<LocalStore> store = s.store;
    s.uploader = std::make_shared<UploadEngine>(
        s.api, s.store, [shared] { return shared->keepAudio(); },
        [store](const QString &clientId) {
            const std::optional<LocalRecording> record = store->get(clientId);
            return record ? UploadExtras{record->folder, record->context} : UploadExtras{};
        });
    s.paragraphs = std::make_shared<NotesParagraphService>(s.api);
    s.transcriber = std::make_shared<LiveTranscriber>(std::make_shared<NotesLiveSocket>(s.api),
                                                      options.liveTimings.value_or(LiveTimings{}));
    // The translator has a client of its own, so its requests never queue behind the model's.
    auto translatorApi = std::make_shared<NotesAPI>(
        baseURL, s.auth, std::make_shared<HttpClient>(60.0));
    s.translator = std::make_shared<LiveTranslator>(std::make_shared<NotesParagraphService>(translatorApi));

    const QDBusConnection systemBus = options.systemBus.value_or(QDBusConnection::systemBus());
    s.systemSignals = std::make_unique<LogindSignals>(systemBus);
    s.capture = std::make_unique<CaptureSession>(options.sources ? options.sources : &makePulseSource,
                                                 s.systemSignals.get());
    s.activity = std::make_unique<LogindInhibitor>(systemBus);
    s.notifier = std::make_unique<DesktopNotifier>(options.sessionBus.value_or(QDBusConnection::sessionBus()),
                                                   options.beep);
    s.processes = options.processes ? options.processes : [] { return AudioProcessProbe::processes(); };
    return s;
}

std::unique_ptr<AppModel> CompositionRoot::makeModel(Options options)
{
    return std::make_unique<AppModel>(build(std::move(options)));
}
