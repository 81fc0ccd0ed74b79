#include "AppModel.h"

#include "model/SpaceKeyFilter.h"

#include "model/LangStore.h"

#include "model/OnPool.h"
#include <QJSEngine>

#include <algorithm>
#include <chrono>

namespace {

AppModel *qmlInstance = nullptr; // the model the shell registered for QML; set once

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

AppModel::AppModel(ModelServices services, Clock clock, QObject *parent)
    : QObject(parent)
    , m_s(std::move(services))
    , m_clock(clock ? clock : Clock(&steadyMs))
    , m_settings(new SettingsState(m_s.settings, m_s.shared, m_s.start, this))
    , m_session(new SessionState(this))
    , m_window(new WindowState(this))
    , m_pending(new PendingList(this))
    , m_waiting(new WaitingState(m_pending, this))
    , m_account(new AccountModel(m_s.auth, m_s.settings.get(),
                                 {[this] { return refreshAll(); },
                                  [this] { return !m_s.start.snapshotDir.isEmpty(); }},
                                 &m_netPool, this))
    , m_live(new LiveModel(m_s.transcriber, m_s.translator, m_s.paragraphs, m_s.store,
                           {[this] { return m_settings->refineLive() && m_me && m_me->liveRefine.value_or(false); },
                            [this] { return m_settings->lastKind(); },
                            [this] { return selectedNote(); },
                            [this](const TopicSummary &topics) { m_topics->show(topics); },
                            [this](const std::optional<QString> &code) {
                                if (code)
                                    m_settings->setTranslateLang(*code);
                                m_settings->setTranslateOn(code.has_value());
                            }},
                           this))
    , m_compare(new CompareModel(m_s.store,
                                 {[this] { return selectedNote(); },
                                  [this] { return m_detail->segments(); },
                                  [this]() -> std::optional<CompareModel::NoteInfo> {
                                      if (const std::optional<Recording> &r = m_detail->recording())
                                          return CompareModel::NoteInfo{r->kind, r->startedAt};
                                      return std::nullopt;
                                  }},
                                 this))
{
    connect(m_session, &SessionState::changed, m_waiting,
            [this] { m_waiting->setRecordingClientId(m_session->clientId()); });
    m_netPool.setMaxThreadCount(4);
    m_uploadPool.setMaxThreadCount(1);
    m_workPool.setMaxThreadCount(2);

    LangStore::instance()->apply(m_s.start.language);
    // The wall clock for the list's polling unless the test runs its own.
    buildLibrary(clock ? LibrarySync::Clock(clock) : LibrarySync::Clock());

    const auto notice = [this](const QString &text) { m_window->setNotice(text); };
    connect(m_live, &LiveModel::noticeRequested, this, notice);
    connect(m_compare, &CompareModel::noticeRequested, this, notice);
    makeNoteTools();
    wireNotePanel();
    wireRowTexts();
    connect(m_account, &AccountModel::accountDataCleared, this, [this] {
        setMe(std::nullopt);
        m_window->setSelection({});
        clearLibrary();
        m_todos->clear();
        m_profile->reset();
    });

    m_lastTick = m_clock();
    m_ticker.setInterval(tickMs);
    connect(&m_ticker, &QTimer::timeout, this, &AppModel::tick);
    m_ticker.start();

    // Start-up: subscribe to sign-in changes before reading the first state, so
    // that no change falls between the two; then the first full refresh.
    // Meanwhile the store's first read and the repairs after a crash run on a
    // worker (they grow with the store): the waiting list fills when they are
    // done, and the refresh, which reads the store here, waits for them.
    [](QPointer<AppModel> self, std::shared_ptr<AuthSession> auth, std::shared_ptr<LocalStore> store,
       QThreadPool *pool, QThreadPool *storePool) -> QCoro::Task<> {
        QFuture<void> loaded = QtConcurrent::run(storePool, [store] { store->ensureLoaded(); });
        auth->setOnChange(self->m_account->changeHandler());
        auto read = [auth] { return auth->state(); };
        const AuthState state = co_await onPool(pool, std::move(read));
        if (!self)
            co_return;
        self->m_account->setInitialAccount(state);
        co_await loaded;
        if (!self)
            co_return;
        self->publishPending();
        co_await self->refreshAll();
    }(QPointer<AppModel>(this), m_s.auth, m_s.store, &m_netPool, &m_workPool);
}

AppModel::~AppModel()
{
    // Silence every service that reports back before the model's parts go: the
    // capture first (its thread ends here), then the network work.
    m_ticker.stop();
    m_s.capture.reset();
    m_s.uploader->cancel();
    m_s.auth->setOnChange({});
    // The parts that run work on the model's pools or call back into it go before the pools.
    delete m_names; // calls into the profile and the edit queue
    delete m_topics;
    delete m_asks;
    delete m_player;
    delete m_share;
    delete m_todos;
    delete m_profile;
    delete m_actions;
    delete m_edits;
    delete m_loader;
    delete m_library;
    delete m_compare;
    delete m_live;
    delete m_account;
    m_netPool.waitForDone();
    m_uploadPool.waitForDone();
    m_workPool.waitForDone();
    if (qmlInstance == this)
        qmlInstance = nullptr;
}

AppModel *AppModel::create(QQmlEngine *, QJSEngine *)
{
    Q_ASSERT_X(qmlInstance, Q_FUNC_INFO, "the shell registers the model before loading QML");
    QJSEngine::setObjectOwnership(qmlInstance, QJSEngine::CppOwnership);
    return qmlInstance;
}

void AppModel::setQmlInstance(AppModel *model)
{
    qmlInstance = model;
}

void AppModel::publishPending()
{
    QList<LocalRecording> waiting;
    for (const LocalRecording &record : m_s.store->all()) {
        if (!record.uploaded)
            waiting.append(record);
    }
    m_pending->set(waiting);
}

void AppModel::setConsent(const std::optional<ConsentRequest> &request)
{
    m_consent = request;
    // What the sheet asks about: its texts and buttons depend on it.
    static const char *const thens[] = {"record", "importFile", "upload"};
    m_window->setConsentThen(request ? QString::fromLatin1(thens[int(request->then)]) : QString());
    m_window->setConsentAsked(request.has_value());
}

void AppModel::cancelConsent()
{
    setConsent(std::nullopt);
}

void AppModel::accountChanged(const AuthState &state)
{
    m_account->applyAccountState(state);
    if (state.kind == AuthState::Kind::signedOut)
        setMe(std::nullopt);
}

std::optional<QString> AppModel::selectedNote() const
{
    const QString id = m_window->selection();
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

QCoro::Task<std::optional<Me>> AppModel::fetchMe()
{
    const std::shared_ptr<NotesAPI> api = m_s.api;
    auto work = [api] { return api->me(); };
    const Result<Me, APIError> result = co_await onPool(&m_netPool, std::move(work));
    co_return result.ok() ? std::optional<Me>(result.value()) : std::nullopt;
}

QCoro::Task<> AppModel::sync()
{
    // Through the list's sync, which spaces the tick's own syncs after any sync.
    QCoro::Task<> run = m_library->sync().sync();
    co_await run;
}

QCoro::Task<SyncOutcome::Kind> AppModel::uploadSync()
{
    QPointer<AppModel> self(this);
    const std::optional<QString> active =
        m_session->value() ? std::optional<QString>(m_session->value()->clientId) : std::nullopt;
    const std::shared_ptr<UploadEngine> uploader = m_s.uploader;
    auto work = [uploader, active] { return uploader->syncAll(active); };
    const SyncOutcome outcome = co_await onPool(&m_uploadPool, std::move(work));
    if (!self)
        co_return outcome.kind;
    publishPending();
    if (outcome.kind == SyncOutcome::Kind::needsLogin)
        accountChanged(AuthState::signedOut());
    if (std::optional<Session> session = m_session->value()) {
        const std::optional<LocalRecording> record = m_s.store->get(session->clientId);
        session->uploadedChunks =
            record ? int(std::count_if(record->chunks.begin(), record->chunks.end(),
                                       [](const LocalChunk &c) { return c.stored; }))
                   : 0;
        publishSession(session);
    }
    // What a running recording's server copy still owes goes out with the sync.
    if (m_actions->owes())
        m_actions->resendOwed();
    if (outcome.kind == SyncOutcome::Kind::done && !m_window->serverError().isEmpty()) {
        m_window->setServerError({});
        if (!m_me) {
            const std::optional<Me> me = co_await fetchMe();
            if (!self)
                co_return outcome.kind;
            if (me && !m_me)
                setMe(me);
        }
    }
    co_return outcome.kind;
}

QCoro::Task<> AppModel::refreshAll()
{
    QPointer<AppModel> self(this);
    const std::shared_ptr<AuthSession> auth = m_s.auth;
    auto load = [auth] { return auth->loadConfig(); };
    const AuthState state = co_await onPool(&m_netPool, std::move(load));
    if (!self)
        co_return;
    accountChanged(state);
    if (state.kind == AuthState::Kind::signedOut) {
        m_window->setServerError({});
        co_await sync();
        co_return;
    }
    const std::shared_ptr<NotesAPI> api = m_s.api;
    auto profile = [api] { return api->me(); };
    const Result<Me, APIError> me = co_await onPool(&m_netPool, std::move(profile));
    if (!self)
        co_return;
    if (me.ok()) {
        Result<Me, APIError> ready = me;
        if (owesSignupConsent()) {
            // Agreed to at sign-up, before there was an account to record it for:
            // sent once now, and asked again at the next refresh when it fails.
            if (!me.value().canUpload.value_or(false)) {
                auto give = [api] { return api->consent(true, true); };
                ready = co_await onPool(&m_netPool, std::move(give));
                // Signed out or switched meanwhile: that change runs its own refresh.
                if (!self || self->account().signedInEmail() != state.signedInEmail())
                    co_return;
            }
            if (ready.ok())
                m_s.settings->remove(QLatin1String(AccountModel::signupConsentEmailKey));
        }
        if (ready.ok()) {
            setMe(ready.value());
            m_window->setServerError({});
        } else {
            setMe(std::nullopt);
            m_window->setServerError(ready.error().message());
        }
    } else {
        setMe(std::nullopt);
        m_window->setServerError(me.error().message());
    }
    co_await syncThenRefresh();
    if (self)
        co_await loadSideData();
}

bool AppModel::owesSignupConsent() const
{
    const QString owed = m_s.settings->value(QLatin1String(AccountModel::signupConsentEmailKey)).toString();
    const std::optional<QString> email = account().signedInEmail();
    return !owed.isEmpty() && email && email->toLower() == owed;
}

// Uploads what waits, then reads the list, which then holds what was uploaded.
QCoro::Task<> AppModel::syncThenRefresh()
{
    QPointer<AppModel> self(this);
    co_await sync();
    if (self)
        co_await refreshList();
}

QCoro::Task<> AppModel::refreshList()
{
    QCoro::Task<> run = m_library->sync().refreshList();
    co_await run;
}

QCoro::Task<> AppModel::loadSideData()
{
    QCoro::Task<> run = m_library->sync().loadSideData();
    co_await run;
}

void AppModel::tick()
{
    const qint64 now = m_clock();
    if (std::optional<Session> session = m_session->value(); session && !session->paused && !session->stopping) {
        session->elapsedMs += now - m_lastTick;
        publishSession(session);
    }
    m_lastTick = now;
    // Slot 0 watches the outside apps, slot 2 syncs or polls the list.
    m_library->sync().tick();
}
