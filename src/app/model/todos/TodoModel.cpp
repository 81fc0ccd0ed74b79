/*
 * Shows the server's to-dos for one status filter and sends the user's ticks back. Reading goes
 * through load(), where a counter decides which answer may fill the list. Ticks wait in m_ticks,
 * and a single runTicks() coroutine sends them one by one and then reloads. Server calls run on
 * the pool with copied arguments, while lists, counters and signals are touched on the main thread
 * only.
 */
#include "model/todos/TodoModel.h"

#include "server/NotesAPI.h"
#include "texts/TodoTexts.h"

#include <QCoroFuture>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

TodoModel::TodoModel(std::shared_ptr<const NotesAPI> api, Hooks hooks, QThreadPool *pool, QObject *parent)
    : KeyedListModel(parent), m_api(std::move(api)), m_hooks(std::move(hooks)), m_pool(pool)
{
    Q_ASSERT(m_api && m_hooks.notice);
    if (!m_pool) {
        m_ownPool = std::make_unique<QThreadPool>();
        // Two threads let a reload run beside a tick that is still out.
        m_ownPool->setMaxThreadCount(2);
        m_pool = m_ownPool.get();
    }
}

TodoModel::~TodoModel()
{
    // Waits for calls already handed to the own pool. Their coroutines find the object gone
    // through their QPointer.
    if (m_ownPool)
        m_ownPool->waitForDone();
}

QVariant TodoModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Todo &todo = m_items.at(index.row());
    switch (role) {
    case IdRole:
        return todo.id;
    case RecordingIdRole:
        return todo.recordingId;
    case RecordingTitleRole:
        return todo.recordingTitle.value_or(QString());
    case StartedAtRole:
        return todo.startedAt.value_or(QString());
    case TextRole:
    case Qt::DisplayRole:
        return todo.text;
    case OwnerRole:
        return todo.owner.value_or(QString());
    case OwnerNeedsReviewRole:
        return todo.ownerNeedsReview.value_or(false);
    case DueRole:
        return todo.dueDate ? *todo.dueDate : todo.dueRaw.value_or(QString());
    case DoneRole:
        return todo.status == QLatin1String("done");
    case StatusRole:
        return todo.status;
    case StatusSymbolRole:
        return todoStatusLook(todo.status).symbol;
    case StatusAccentRole:
        return todoStatusLook(todo.status).accent;
    case CanToggleRole:
        return todoStatusLook(todo.status).canToggle;
    case StruckRole:
        return todoStatusLook(todo.status).struck;
    case OwnerTextRole:
        return todoOwnerText(todo.owner.value_or(QString()));
    case DueTextRole:
        return todoDueText(todo.dueDate ? *todo.dueDate : todo.dueRaw.value_or(QString()));
    case ReviewTextRole:
        return todoReviewText();
    case RecordingButtonRole:
        return todoRecordingButton(todo.recordingTitle.value_or(QString()));
    default:
        return {};
    }
}

QHash<int, QByteArray> TodoModel::roleNames() const
{
    return {{IdRole, "todoId"},
            {RecordingIdRole, "recordingId"},
            {RecordingTitleRole, "recordingTitle"},
            {StartedAtRole, "startedAt"},
            {TextRole, "text"},
            {OwnerRole, "owner"},
            {OwnerNeedsReviewRole, "ownerNeedsReview"},
            {DueRole, "due"},
            {DoneRole, "done"},
            {StatusRole, "status"},
            {StatusSymbolRole, "statusSymbol"},
            {StatusAccentRole, "statusAccent"},
            {CanToggleRole, "canToggle"},
            {StruckRole, "struck"},
            {OwnerTextRole, "ownerText"},
            {DueTextRole, "dueText"},
            {ReviewTextRole, "reviewText"},
            {RecordingButtonRole, "recordingButton"}};
}

void TodoModel::retranslate()
{
    // An empty list has no last row, and index(-1) would be invalid.
    if (m_items.isEmpty())
        return;
    Q_EMIT dataChanged(index(0), index(int(m_items.size() - 1)),
                       {OwnerTextRole, DueTextRole, ReviewTextRole, RecordingButtonRole});
}

void TodoModel::setStatus(const QString &status)
{
    // Setting the same filter again does not reload; reload() is there for that.
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
    reload();
}

void TodoModel::reload()
{
    load();
}

QCoro::Task<> TodoModel::load()
{
    Q_ASSERT(QThread::currentThread() == thread());
    const QPointer<TodoModel> self(this);
    // Marks this load as the newest. If load 5 is out when a filter change starts load 6, the
    // answer to 5 finds m_loads at 6 and is dropped.
    const quint64 ticket = ++m_loads;
    // The worker gets its own copies, because m_status may change and this object may go while the
    // call runs.
    const std::shared_ptr<const NotesAPI> api = m_api;
    const QString status = m_status;
    // Made before the co_await: GCC 12 destroys a temporary of a co_await expression twice.
    QFuture<Result<QList<Todo>, APIError>> call = QtConcurrent::run(m_pool, [api, status] { return api->todos(status); });
    const Result<QList<Todo>, APIError> answer = co_await call;
    // The pointer is tested first, since m_loads is itself a member. A dropped load does not emit
    // loaded().
    if (!self || ticket != m_loads)
        co_return; // a later load (or another filter) owns the list now
    if (answer)
        setItems(answer.value());
    else
        m_hooks.notice(answer.error().message());
    Q_EMIT loaded();
}

void TodoModel::clear()
{
    // Makes the answers of loads still out too old to count, so they cannot refill the emptied
    // list.
    ++m_loads;
    setItems({});
}

void TodoModel::toggle(const QString &id)
{
    Q_ASSERT(QThread::currentThread() == thread());
    m_ticks.push_back(id);
    // The flag is set before runTicks() because that runs at once up to its first wait. Later
    // ticks only join the queue, so two loops never run together.
    if (!m_ticking) {
        m_ticking = true;
        runTicks();
    }
}

QCoro::Task<> TodoModel::runTicks()
{
    const QPointer<TodoModel> self(this);
    const std::shared_ptr<const NotesAPI> api = m_api;
    bool changed = false;
    while (!m_ticks.empty()) {
        const QString id = m_ticks.front();
        m_ticks.pop_front();
        // The status left by earlier ticks comes before the list, which stays old until the
        // reload. Two quick ticks on an open entry send "done", then read "done" here and send
        // "open".
        QString current = m_expected.value(id);
        if (current.isEmpty()) {
            const auto found = std::find_if(m_items.cbegin(), m_items.cend(), [&](const Todo &t) { return t.id == id; });
            if (found == m_items.cend())
                continue; // no longer listed: nothing to flip from
            current = found->status;
        }
        // Any status other than "done" goes to "done", including "dropped".
        const QString next = current == QLatin1String("done") ? QStringLiteral("open") : QStringLiteral("done");
        QFuture<Result<EditResult, APIError>> call =
            QtConcurrent::run(m_pool, [api, id, next] { return api->setTodo(id, next); });
        const Result<EditResult, APIError> answer = co_await call;
        if (!self)
            co_return;
        // A refused tick leaves m_expected alone, so the next tick of that entry flips from the
        // same status again.
        if (answer) {
            m_expected.insert(id, next);
            changed = true;
        } else {
            m_hooks.notice(answer.error().message());
        }
    }
    // One reload serves the whole queue; if no tick succeeded there is nothing new to fetch.
    if (changed)
        co_await load();
    if (!self)
        co_return;
    // Cleared only after the reload, so that later ticks start from the list again.
    m_expected.clear();
    // Ticks made during the reload were only queued because m_ticking was still true. Without this
    // restart they would wait until the next toggle.
    m_ticking = !m_ticks.empty();
    if (m_ticking)
        runTicks(); // ticked while the list reloaded
}
