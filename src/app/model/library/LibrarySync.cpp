/*
 * The tick gathers the time, the shown rows and the local records for the policy and turns its
 * answer into a hook call or a coroutine. The list and side-data coroutines send their requests to
 * the pool, and after each wait they check that the object still exists before they touch its
 * members. A list answer goes into the kept list and body, from there into the notes model, and
 * last to the listFetched hook. A change of the folder filter enters the same refresh path without
 * waiting for a tick.
 */
#include "model/library/LibrarySync.h"

#include "model/library/Running.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

// An empty clock means system time. The notes model reads its time through m_clock as well, so its
// day labels and the date check in tick() follow one clock; m_clock is declared before m_notes and
// is therefore set first.
LibrarySync::LibrarySync(std::shared_ptr<const NotesAPI> api, QThreadPool *pool, Hooks hooks, Clock clock,
                         QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_pool(pool), m_hooks(std::move(hooks)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); })),
      m_notes(true, nullptr, [this] { return QDateTime::fromMSecsSinceEpoch(m_clock()); })
{
}

void LibrarySync::tick()
{
    const qint64 now = m_clock();
    const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
    // On the first tick m_today is still invalid, so the date is only stored. A tick at 23:59:59.8
    // followed by one at 00:00:00.3 relabels once.
    if (m_today.isValid() && today != m_today)
        m_notes.relabelDays();
    m_today = today;

    const QList<LocalRecording> local = m_hooks.localRecords();
    switch (m_policy.tick(now, m_notes.items(), local, m_hooks.activeClientId())) {
    case SyncPolicy::Action::none:
        break;
    case SyncPolicy::Action::watchApps:
        m_hooks.watchApps();
        break;
    case SyncPolicy::Action::syncThenRefresh:
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // being held, so the tick does not wait for it.
        syncThenRefresh();
        break;
    case SyncPolicy::Action::refreshList:
        refreshList();
        break;
    }
}

QCoro::Task<> LibrarySync::syncThenRefresh()
{
    const QPointer<LibrarySync> self(this);
    co_await sync();
    // The object can be deleted while the sync is suspended; the QPointer is then null and no
    // member may be used.
    if (!self)
        co_return;
    co_await refreshList();
}

QCoro::Task<> LibrarySync::sync()
{
    const QPointer<LibrarySync> self(this);
    const Running running(self, m_running);
    // The policy hears of the start before the hook runs, with the records as they are before this
    // sync changes them.
    m_policy.syncStarted(m_clock(), m_hooks.localRecords());
    QCoro::Task<SyncOutcome::Kind> run = m_hooks.sync();
    const SyncOutcome::Kind outcome = co_await run;
    if (!self)
        co_return;
    m_policy.syncFinished(outcome);
}

QCoro::Task<> LibrarySync::refreshList()
{
    const QPointer<LibrarySync> self(this);
    const Running running(self, m_running);
    const std::shared_ptr<const NotesAPI> api = m_api;
    // A copy, because setFolderFilter() can change m_folder during the request; the comparison
    // after the wait needs the folder that was asked for.
    const std::optional<QString> folder = m_folder;
    // Made before the co_await: GCC 12 destroys a lambda temporary of a co_await
    // expression twice.
    const QByteArray previous = m_listFolder == folder ? m_listBody : QByteArray();
    QFuture<Result<NotesAPI::RecordingsAnswer, APIError>> call = QtConcurrent::run(
        m_pool, [api, folder, previous] { return api->recordingsSince(std::nullopt, folder, previous); });
    const Result<NotesAPI::RecordingsAnswer, APIError> answer = co_await call;
    // Another folder's list must not show under this one.
    if (!self || !answer || folder != m_folder)
        co_return;
    // A good answer without recordings means that the body equals `previous`, so the kept list
    // still holds.
    if (answer->recordings) {
        m_list = *answer->recordings;
        m_listBody = answer->body;
        m_listFolder = folder;
    } else if (m_listFolder != folder) {
        // Example: a poll for folder A goes out with A's body, the user switches to B, whose list
        // is then kept, and returns to A before the first answer comes. The folder check above
        // passes, yet m_list holds B's notes.
        co_return; // the kept list is another folder's now; the next poll asks afresh
    }
    // Applied even when unchanged: it puts back any row changed here meanwhile.
    const QList<Recording> list = m_list;
    m_notes.setRecordings(list);
    if (m_hooks.listFetched) {
        QCoro::Task<> after = m_hooks.listFetched(list);
        co_await after;
    }
}

QCoro::Task<> LibrarySync::loadSideData()
{
    const QPointer<LibrarySync> self(this);
    const Running running(self, m_running);
    const std::shared_ptr<const NotesAPI> api = m_api;
    QFuture<Result<QList<TemplateInfo>, APIError>> templates =
        QtConcurrent::run(m_pool, [api] { return api->templates(); });
    const Result<QList<TemplateInfo>, APIError> gotTemplates = co_await templates;
    if (!self)
        co_return;
    // On failure the model keeps the templates it had.
    if (gotTemplates)
        m_templates.setTemplates(gotTemplates.value());
    // A failed template request does not stop the folders.
    QFuture<Result<QList<FolderInfo>, APIError>> folders = QtConcurrent::run(m_pool, [api] { return api->folders(); });
    const Result<QList<FolderInfo>, APIError> gotFolders = co_await folders;
    if (!self)
        co_return;
    if (gotFolders)
        m_folders.setFolders(gotFolders.value());
}

void LibrarySync::setFolderFilter(const std::optional<QString> &folder)
{
    if (folder == m_folder)
        return;
    // Must be set before refreshList(), which reads it at its start. A request still out for the
    // old folder then fails its folder check and is dropped.
    m_folder = folder;
    Q_EMIT folderFilterChanged();
    refreshList();
}
