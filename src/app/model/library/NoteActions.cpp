/*
 * Each action fixes its note id and values when it is called, runs one API call on the pool and
 * applies the answer after the wait. Changes to a recording's own record pass through a queue per
 * note, while previews, remakes and template edits start at once. Where an answer affects the
 * list, the folders or the templates, the coroutine then reloads them through the hooks. Edits of
 * the running recording go to the local store first and, once it has a server id, also into
 * m_owed, where an entry stays until its newest value has been sent.
 */
#include "model/library/NoteActions.h"

#include "model/library/ListRules.h"
#include "model/library/Running.h"

#include "records/LibraryRecords.h"
#include "text/Graphemes.h"
#include "text/TextTrim.h"

#include <QCoroFuture>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {

// Turns an empty text into an empty optional, which the patches send as the field's value to say
// that the recording has none.
std::optional<QString> noneIfEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

NoteActions::NoteActions(std::shared_ptr<const NotesAPI> api, std::shared_ptr<LocalStore> store, QThreadPool *pool,
                         DetailState *detail, Hooks hooks, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_store(std::move(store)), m_pool(pool), m_detail(detail),
      m_hooks(std::move(hooks))
{
}

// The callable and the API pointer are copied into the pool's lambda, so the call can finish even
// if this object is deleted meanwhile. `Answer` is the Result type the chosen API method returns.
template<typename Call>
auto NoteActions::request(Call call) -> QCoro::Task<std::optional<std::invoke_result_t<Call, const NotesAPI &>>>
{
    using Answer = std::invoke_result_t<Call, const NotesAPI &>;
    const QPointer<NoteActions> self(this);
    const std::shared_ptr<const NotesAPI> api = m_api;
    // Made before the co_await: GCC 12 destroys a lambda temporary of a co_await
    // expression twice.
    QFuture<Answer> future = QtConcurrent::run(m_pool, [api, call] { return call(*api); });
    Answer answer = co_await future;
    // Comes before the error check because the notice hook belongs to this object; a failure that
    // arrives after its deletion is dropped.
    if (!self)
        co_return std::nullopt;
    if (!answer) {
        m_hooks.notice(answer.error().message());
        co_return std::nullopt;
    }
    // A filled result tells the caller two things: the call succeeded and this object still
    // exists. That is why callers use members right after testing it.
    co_return std::optional<Answer>(std::move(answer));
}

// Fills gaps from whichever record is shown at this moment, so call it only after isOpen() has
// held for the same note; otherwise another note's speakers and memo would be mixed in.
Recording NoteActions::merged(Recording r) const
{
    return ListRules::merged(std::move(r), m_detail->recording());
}

void NoteActions::queuePatch(const QString &id, std::function<QCoro::Task<>()> job)
{
    // A reference to the hash slot: for a new id it is null, and the assignment below stores the
    // new queue in the hash.
    EditQueue *&queue = m_queues[id];
    if (!queue) {
        queue = new EditQueue(this);
        // The queue goes once it ran dry; a later change of the note makes a new one.
        connect(queue, &EditQueue::workingChanged, this, [this, id, queue] {
            // The lambda holds its own copy of the pointer. Comparing it with the hash makes sure
            // that a queue removes only its own entry, not that of a successor.
            if (!queue->working() && m_queues.value(id) == queue) {
                m_queues.remove(id);
                // Deferred, because this runs inside a signal the queue itself is emitting.
                queue->deleteLater();
            }
        });
    }
    queue->enqueue(std::move(job));
}

// The parameters are taken by value because they must live in the coroutine's frame across the
// waits; references to the caller's variables would dangle.
QCoro::Task<> NoteActions::patch(QString id, Changes changes, Apply apply, bool refresh, bool sideData)
{
    const QPointer<NoteActions> self(this);
    const Running running(self, m_running);
    auto call = request([id, changes](const NotesAPI &api) { return api.patchRecording(id, changes); });
    const auto answer = co_await call;
    if (!answer)
        co_return;
    if (isOpen(id))
        apply(answer->value());
    // Renames and folder moves ask for this; context and memo saves do not.
    if (refresh) {
        QCoro::Task<> list = m_hooks.refreshList();
        co_await list;
        // The refresh waits too, so the object has to be checked again before the next hook is
        // used.
        if (!self)
            co_return;
    }
    // Asked for by a folder move, after which the list of folders is read again.
    if (sideData) {
        QCoro::Task<> side = m_hooks.loadSideData();
        co_await side;
    }
}

void NoteActions::rename(const QString &title)
{
    const std::optional<QString> id = m_hooks.selection();
    const QString trimmed = trimEditText(title);
    if (!id || trimmed.isEmpty())
        return;
    // A title that trims to the shown one sends nothing. While no record is loaded there is
    // nothing to compare with, and the change is sent.
    if (const std::optional<Recording> &r = m_detail->recording(); r && r->title == trimmed)
        return;
    queuePatch(*id, [this, id = *id, trimmed] {
        return patch(id, {{u"title"_s, trimmed}},
                     [this](const Recording &r) { m_detail->setRecording(merged(r)); }, true, false);
    });
}

void NoteActions::retrySelected()
{
    const std::optional<QString> id = m_hooks.selection();
    if (!id)
        return;
    // Goes through the note's queue, so it runs after the edits made before it.
    queuePatch(*id, [this, id = *id] { return retry(id); });
}

QCoro::Task<> NoteActions::retry(QString id)
{
    const QPointer<NoteActions> self(this);
    const Running running(self, m_running);
    auto call = request([id](const NotesAPI &api) { return api.retry(id); });
    const auto answer = co_await call;
    if (!answer)
        co_return;
    if (isOpen(id))
        m_detail->setRecording(merged(answer->value()));
    QCoro::Task<> list = m_hooks.refreshList();
    co_await list;
}

void NoteActions::deleteSelected()
{
    const std::optional<QString> id = m_hooks.selection();
    if (!id)
        return;
    // Queued behind the note's pending edits, so these are dealt with before the note is deleted.
    queuePatch(*id, [this, id = *id] { return remove(id); });
}

QCoro::Task<> NoteActions::remove(QString id)
{
    const QPointer<NoteActions> self(this);
    const Running running(self, m_running);
    auto call = request([id](const NotesAPI &api) { return api.deleteRecording(id); });
    const auto answer = co_await call;
    if (!answer)
        co_return;
    // The local copy goes only once the server confirmed.
    if (const std::optional<LocalRecording> local = m_store->byServerId(id))
        m_store->remove(local->clientId);
    // The selection goes before the list is refreshed, so that the refresh does not take away a
    // note that is still selected.
    if (isOpen(id))
        m_hooks.clearSelection();
    QCoro::Task<> list = m_hooks.refreshList();
    co_await list;
}

QList<TemplateInfo> NoteActions::templatesFor(const QList<TemplateInfo> &templates, const QString &kind) const
{
    QList<TemplateInfo> out;
    for (const TemplateInfo &t : templates)
        if (t.kind == kind)
            out.append(t);
    return out;
}

void NoteActions::chooseTemplate(const TemplateInfo &t)
{
    const std::optional<QString> id = m_hooks.selection();
    if (!id)
        return;
    preview(*id, t);
}

// `t` is a copy, since the template list it came from can be reloaded while the request runs.
QCoro::Task<> NoteActions::preview(QString id, TemplateInfo t)
{
    const QPointer<NoteActions> self(this);
    const Running running(self, m_running);
    auto call = request([id, templateId = t.id](const NotesAPI &api) { return api.templatePreview(id, templateId); });
    const auto answer = co_await call;
    if (!answer)
        co_return;
    // The sheet would remake whichever note is open: only for the note it was asked for.
    if (isOpen(id))
        m_hooks.showRegenerate(t, answer->value());
}

void NoteActions::regenerate(const QString &id, const TemplateInfo &t)
{
    if (id.isEmpty())
        return;
    // The sheet closes before the request starts, so a failure shows up as a notice with the sheet
    // already gone.
    m_hooks.closeSheet();
    remake(id, t);
}

QCoro::Task<> NoteActions::remake(QString id, TemplateInfo t)
{
    const QPointer<NoteActions> self(this);
    const Running running(self, m_running);
    auto call = request([id, templateId = t.id](const NotesAPI &api) { return api.regenerate(id, templateId); });
    const auto answer = co_await call;
    if (!answer)
        co_return;
    // If the user has opened another note meanwhile, its record and document must stay untouched;
    // the list refresh below still runs.
    if (isOpen(id)) {
        m_detail->setRecording(merged(answer->value()));
        // The note shows its processing until the new document is loaded.
        m_detail->setDocument(std::nullopt);
    }
    QCoro::Task<> list = m_hooks.refreshList();
    co_await list;
}

// Gives true once the server has accepted the template and the reload of the side data has ended,
// so the caller can look for it in the refreshed list. A failed reload does not turn this into
// false.
QCoro::Task<bool> NoteActions::saveTemplate(TemplateInfo t)
{
    const QPointer<NoteActions> self(this);
    const Running running(self, m_running);
    auto call = request([t](const NotesAPI &api) {
        // An empty id marks a template that is not on the server yet.
        return t.id.isEmpty() ? api.createTemplate(t) : api.updateTemplate(t);
    });
    const auto answer = co_await call;
    if (!answer)
        co_return false;
    QCoro::Task<> side = m_hooks.loadSideData();
    co_await side;
    co_return true;
}

void NoteActions::deleteTemplate(const TemplateInfo &t)
{
    dropTemplate(t);
}

// Returns a copy because the hook's list is a temporary that ends with the loop. Without the hook
// no id is found.
std::optional<TemplateInfo> NoteActions::templateById(const QString &id) const
{
    if (m_hooks.templates)
        for (const TemplateInfo &t : m_hooks.templates())
            if (t.id == id)
                return t;
    return std::nullopt;
}

void NoteActions::chooseTemplate(const QString &templateId)
{
    if (const std::optional<TemplateInfo> t = templateById(templateId))
        chooseTemplate(*t);
}

void NoteActions::regenerate(const QString &id, const QString &templateId)
{
    if (const std::optional<TemplateInfo> t = templateById(templateId))
        regenerate(id, *t);
}

void NoteActions::deleteTemplate(const QString &templateId)
{
    if (const std::optional<TemplateInfo> t = templateById(templateId))
        deleteTemplate(*t);
}

QCoro::Task<> NoteActions::dropTemplate(TemplateInfo t)
{
    const QPointer<NoteActions> self(this);
    const Running running(self, m_running);
    auto call = request([id = t.id](const NotesAPI &api) { return api.deleteTemplate(id); });
    const auto answer = co_await call;
    if (!answer)
        co_return;
    QCoro::Task<> side = m_hooks.loadSideData();
    co_await side;
}

void NoteActions::moveToFolder(const QString &id, const QString &name)
{
    if (id.isEmpty())
        return;
    // No length limit here: the new-folder sheet cuts the name itself.
    const std::optional<QString> folder = noneIfEmpty(trimEditText(name));
    m_hooks.closeSheet();
    // The list is refreshed because the note may enter or leave the folder being shown, and the
    // side data because the move may change the folders.
    queuePatch(id, [this, id, folder] {
        return patch(id, {{u"folder"_s, folder}},
                     [this](const Recording &r) { m_detail->setRecording(merged(r)); }, true, true);
    });
}

void NoteActions::saveContext(const QString &text)
{
    const std::optional<QString> id = m_hooks.selection();
    if (!id)
        return;
    const std::optional<Recording> &open = m_detail->recording();
    // A missing record or context counts as empty, so saving an empty text over it sends nothing.
    saveContext(*id, text, open ? open->context.value_or(QString()) : QString());
}

void NoteActions::saveContext(const QString &id, const QString &text, const QString &was)
{
    if (id.isEmpty())
        return;
    const QString trimmed = trimEditText(text);
    // Compared before the cut below: with `was` "Budget", the text " Budget " ends here.
    if (trimmed == was)
        return;
    // Cut after trimming, so blanks at the ends do not use up the limit. A text of blanks alone
    // clears the context.
    const std::optional<QString> value = noneIfEmpty(Graphemes::first(trimmed, RecordingLimits::context));
    // Shown only while `id` is the open note (patch checks).
    queuePatch(id, [this, id, value] {
        return patch(id, {{u"context"_s, value}},
                     [this](const Recording &r) { m_detail->setRecording(merged(r)); }, false, false);
    });
}

void NoteActions::saveMemo(const QString &text)
{
    if (const std::optional<QString> id = m_hooks.selection())
        saveMemoFor(*id, text);
}

void NoteActions::saveMemoFor(const QString &id, const QString &text)
{
    if (id.isEmpty())
        return;
    // The old memo is at hand only for the open note; for another note the memo is sent without
    // comparing.
    const std::optional<Recording> &open = m_detail->recording();
    if (open && open->id == id && text == open->memo.value_or(QString()))
        return;
    // Unlike the context, the memo is not trimmed.
    const std::optional<QString> value = noneIfEmpty(Graphemes::first(text, RecordingLimits::memo));
    queuePatch(id, [this, id, value, text] {
        return patch(id, {{u"memo"_s, value}},
                     [this, text](const Recording &r) {
                         // The shown record takes the text as typed instead of the memo in the
                         // answer. Saving the same text again is then recognised as unchanged at
                         // the top of saveMemoFor(), even if the server received a shortened one.
                         Recording shown = merged(r);
                         shown.memo = noneIfEmpty(text);
                         m_detail->setRecording(shown);
                     },
                     false, false);
    });
}

void NoteActions::setSessionFolder(const QString &name)
{
    const std::optional<QString> clientId = m_hooks.activeClientId();
    if (!clientId)
        return;
    const std::optional<QString> folder = noneIfEmpty(Graphemes::first(trimEditText(name), RecordingLimits::folderName));
    // The local record is changed first, so the choice is kept even if there is no server copy yet
    // or the send fails.
    m_store->update(*clientId, [&](LocalRecording &r) { r.folder = folder; });
    m_hooks.closeSheet();
    m_hooks.sessionRecordChanged();
    // Read back from the store for the current server id. Without one, nothing is owed and the
    // value stays in the local record.
    if (const std::optional<LocalRecording> record = m_store->get(*clientId); record && record->serverId)
        owe(*record->serverId, u"folder"_s, folder, true);
}

void NoteActions::setSessionContext(const QString &text)
{
    const std::optional<QString> clientId = m_hooks.activeClientId();
    if (!clientId)
        return;
    const std::optional<QString> context = noneIfEmpty(Graphemes::first(trimEditText(text), RecordingLimits::context));
    m_store->update(*clientId, [&](LocalRecording &r) { r.context = context; });
    m_hooks.sessionRecordChanged();
    // False: a new context needs no reload of the list or the side data, unlike a new folder.
    if (const std::optional<LocalRecording> record = m_store->get(*clientId); record && record->serverId)
        owe(*record->serverId, u"context"_s, context, false);
}

// Replaces whatever was owed for this field of this recording and queues the send; a value that
// was waiting for a resend is thereby given up.
void NoteActions::owe(const QString &serverId, const QString &field, const std::optional<QString> &value, bool refresh)
{
    Owed &owed = m_owed[{serverId, field}];
    owed.value = value;
    // The counter is shared by all fields and only rises. If "A" went out as 4 and "B" follows as
    // 5, the outcome of 4 no longer matches the entry and leaves it alone; 5 settles it.
    owed.generation = ++m_generation;
    // Set from queueing on, not from the actual send, so resendOwed() does not queue the same
    // value twice.
    owed.inFlight = true;
    queuePatch(serverId, [this, serverId, field, value, generation = owed.generation, refresh] {
        return sendOwed(serverId, field, value, generation, refresh);
    });
}

// Makes its own pool call instead of using request(), because request() would show a notice on
// failure. Here a failure is quiet and only marks the entry for a resend.
QCoro::Task<> NoteActions::sendOwed(QString serverId, QString field, std::optional<QString> value,
                                    quint64 generation, bool refresh)
{
    const QPointer<NoteActions> self(this);
    const Running running(self, m_running);
    const std::shared_ptr<const NotesAPI> api = m_api;
    const Changes changes{{field, value}};
    QFuture<Result<Recording, APIError>> call =
        QtConcurrent::run(m_pool, [api, serverId, changes] { return api->patchRecording(serverId, changes); });
    const Result<Recording, APIError> answer = co_await call;
    if (!self)
        co_return;
    // The entry is looked up again after the wait, since m_owed may have changed and an iterator
    // from before could be invalid.
    const auto key = std::pair(serverId, field);
    // Only the newest value of a field settles what is owed; an older send's outcome does not.
    if (auto it = m_owed.find(key); it != m_owed.end() && it->generation == generation) {
        if (answer)
            m_owed.erase(it);
        else
            it->inFlight = false; // sent again with the next sync
    }
    // A superseded send that succeeded still refreshes, as it did change the server's copy.
    if (!answer || !refresh)
        co_return;
    QCoro::Task<> list = m_hooks.refreshList();
    co_await list;
    if (!self)
        co_return;
    QCoro::Task<> side = m_hooks.loadSideData();
    co_await side;
}

// Only queues the sends and ends without waiting for them; their outcomes are handled in
// sendOwed().
QCoro::Task<> NoteActions::resendOwed()
{
    for (auto it = m_owed.begin(); it != m_owed.end(); ++it) {
        if (it->inFlight)
            continue;
        // Marked before queueing, so another sync that comes before the answer skips this entry.
        it->inFlight = true;
        const QString serverId = it.key().first;
        const QString field = it.key().second;
        // The value and its generation are copied out of the entry, which may be replaced or
        // erased before the job runs. The generation stays the same, since the value is not a
        // newer one.
        queuePatch(serverId, [this, serverId, field, value = it->value, generation = it->generation] {
            // The refresh flag is not stored with the entry, so it is derived from the field and
            // matches what the two session setters pass: true for the folder, false for the
            // context.
            return sendOwed(serverId, field, value, generation, field == "folder"_L1);
        });
    }
    co_return;
}
