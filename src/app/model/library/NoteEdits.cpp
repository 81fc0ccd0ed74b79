/*
 * Turns each edit into a Request closure that holds what it needs by value, and hands it to
 * queue(), which wraps it as a job for m_queue. The job is the run() coroutine: it calls the
 * request on m_pool, comes back to report through the hooks, and then has the note read again. The
 * overloads that take an item id or segment number look the record up in the shown note first and
 * pass on to the overloads that take the record itself. EditRules holds the functions that work
 * out what a sheet sends and how notices are worded, without touching any object state.
 */
#include "model/library/NoteEdits.h"

#include "text/TextTrim.h"
#include "text/Lang.h"

#include <QCoroFuture>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

NoteEdits::NoteEdits(std::shared_ptr<const NotesAPI> api, QThreadPool *pool, Hooks hooks, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_pool(pool), m_hooks(std::move(hooks)), m_queue(this)
{
    // `working` reads straight from m_queue, so the queue's signal is passed on for QML bindings
    // to notice the change.
    connect(&m_queue, &EditQueue::workingChanged, this, &NoteEdits::workingChanged);
}

void NoteEdits::saveItem(const QString &noteId, const DocItem &item, const QString &text,
                         const std::optional<QString> &owner, const std::optional<QString> &due,
                         const std::optional<QStringList> &cells)
{
    if (noteId.isEmpty())
        return;
    m_hooks.closeSheet();
    const ItemDraft::Change change = EditRules::sheetChange(item, text, owner, due, cells);
    // Sent even when nothing is left to send: the server answers with the item as it is.
    queue(noteId, [itemId = item.id, change](const NotesAPI &api, const QString &note) {
        return api.editItem(note, itemId, change.text, change.fields, change.cells, false);
    });
}

// Unlike the sheet's overload, this one closes no sheet and drops an empty change without asking
// the server.
void NoteEdits::saveItem(const QString &noteId, const DocItem &item, const ItemDraft::Change &change)
{
    if (noteId.isEmpty() || change.isEmpty())
        return;
    queue(noteId, [itemId = item.id, change](const NotesAPI &api, const QString &note) {
        return api.editItem(note, itemId, change.text, change.fields, change.cells, false);
    });
}

void NoteEdits::confirmItem(const QString &noteId, const DocItem &item)
{
    if (noteId.isEmpty())
        return;
    queue(noteId, [itemId = item.id](const NotesAPI &api, const QString &note) {
        // The true marks a confirmation. It goes out with no text, fields or cells, while both
        // saves pass false.
        return api.editItem(note, itemId, std::nullopt, {}, std::nullopt, true);
    });
}

void NoteEdits::deleteItem(const QString &noteId, const DocItem &item)
{
    if (noteId.isEmpty())
        return;
    m_hooks.closeSheet();
    queue(noteId, [itemId = item.id](const NotesAPI &api, const QString &note) { return api.deleteItem(note, itemId); });
}

void NoteEdits::saveSegment(const QString &noteId, const Segment &segment, const QString &text)
{
    if (noteId.isEmpty())
        return;
    m_hooks.closeSheet();
    const QString trimmed = trimEditText(text);
    // The sheet is closed by now, so blank or unchanged text ends the edit without a request. If
    // trimming leaves "hi" and the segment already reads "hi", nothing is queued.
    if (trimmed.isEmpty() || trimmed == segment.text)
        return;
    queue(noteId, [idx = segment.idx, trimmed](const NotesAPI &api, const QString &note) {
        return api.editSegment(note, idx, trimmed);
    });
}

void NoteEdits::renameSpeaker(const QString &noteId, const Segment &segment, const QString &name,
                              const QString &scope)
{
    // Without a speaker the sheet stays open.
    if (noteId.isEmpty() || !segment.speakerId)
        return;
    m_hooks.closeSheet();
    const QString trimmed = trimEditText(name);
    if (trimmed.isEmpty())
        return;
    // Only "all" goes out without a segment number. With scope "from" on segment 12, the request
    // carries 12 as the place the rename refers to.
    const std::optional<qint64> segmentIdx = scope == "all"_L1 ? std::nullopt : std::optional(segment.idx);
    // The empty braces mean no Done callback. The true makes run() fetch the note's record again
    // after a successful rename, before its content is reloaded.
    queue(
        noteId,
        [speaker = *segment.speakerId, trimmed, scope, segmentIdx](const NotesAPI &api, const QString &note) {
            return api.renameSpeaker(note, speaker, trimmed, scope, segmentIdx);
        },
        {}, true);
}

void NoteEdits::replaceAll(const QString &noteId, const QString &find, const QString &with)
{
    // `find` and `with` are passed on untrimmed, so spaces in them count, and `with` may be empty.
    if (noteId.isEmpty() || find.isEmpty())
        return;
    m_hooks.closeSheet();
    // The callback captures `this` without a guard of its own. That holds because run() calls it
    // only after checking that the object still exists.
    queue(
        noteId, [find, with](const NotesAPI &api, const QString &note) { return api.replace(note, find, with); },
        [this, find](const EditResult &result) { m_hooks.notice(EditRules::replaceNotice(find, result)); });
}

void NoteEdits::undoLast()
{
    // The id is fixed here, so the undo stays with this note even if the selection changes while
    // the job waits. `canUndo` is likewise read now, from the loaded transcript, not when the job
    // starts.
    const std::optional<QString> id = m_hooks.selection();
    if (!id)
        return;
    const std::optional<Transcript> transcript = m_hooks.transcript();
    if (!transcript || !transcript->canUndo)
        return;
    queue(*id, [](const NotesAPI &api, const QString &note) { return api.undo(note); });
}

std::optional<DocItem> NoteEdits::shownItem(const QString &noteId, const QString &itemId) const
{
    // The `shown` hook may be unset, and calling an empty std::function throws, so it is tested
    // first. The pointer is used only within this call, and the caller gets its own DocItem.
    const DetailState *detail = m_hooks.shown && !noteId.isEmpty() ? m_hooks.shown(noteId) : nullptr;
    return detail ? findItem(detail->document(), itemId) : std::nullopt;
}

std::optional<Segment> NoteEdits::shownSegment(const QString &noteId, qint64 idx) const
{
    const DetailState *detail = m_hooks.shown && !noteId.isEmpty() ? m_hooks.shown(noteId) : nullptr;
    // The list is kept in a local for the whole loop. Segments are matched by their `idx`, not by
    // their position in the list.
    if (const std::optional<QList<Segment>> segments = detail ? detail->segments() : std::nullopt)
        for (const Segment &s : *segments)
            if (s.idx == idx)
                return s;
    return std::nullopt;
}

namespace {

std::optional<QString> optionalText(const QVariant &v)
{
    // Undefined and null both mean "not offered" and give no value. An empty string is still a
    // value: owner "" arrives in sheetChange as a request to clear the field.
    return v.isValid() && !v.isNull() ? std::optional(v.toString()) : std::nullopt;
}

} // namespace

void NoteEdits::saveItem(const QString &noteId, const QString &itemId, const QString &text, const QVariant &owner,
                         const QVariant &due, const QVariant &cells)
{
    // When the item isn't found, the call ends before the other overload runs, so closeSheet isn't
    // called either.
    const std::optional<DocItem> item = shownItem(noteId, itemId);
    if (!item)
        return;
    std::optional<QStringList> cellList;
    if (cells.isValid() && !cells.isNull())
        cellList = cells.toStringList();
    saveItem(noteId, *item, text, optionalText(owner), optionalText(due), cellList);
}

void NoteEdits::saveItemChange(const QString &noteId, const QString &itemId, const ItemDraft::Change &change)
{
    if (const std::optional<DocItem> item = shownItem(noteId, itemId))
        saveItem(noteId, *item, change);
}

void NoteEdits::confirmItem(const QString &noteId, const QString &itemId)
{
    if (const std::optional<DocItem> item = shownItem(noteId, itemId))
        confirmItem(noteId, *item);
}

void NoteEdits::deleteItem(const QString &noteId, const QString &itemId)
{
    if (const std::optional<DocItem> item = shownItem(noteId, itemId))
        deleteItem(noteId, *item);
}

void NoteEdits::saveSegment(const QString &noteId, int idx, const QString &text)
{
    if (const std::optional<Segment> segment = shownSegment(noteId, idx))
        saveSegment(noteId, *segment, text);
}

void NoteEdits::renameSpeaker(const QString &noteId, int idx, const QString &name, const QString &scope)
{
    if (const std::optional<Segment> segment = shownSegment(noteId, idx))
        renameSpeaker(noteId, *segment, name, scope);
}

void NoteEdits::queue(const QString &id, Request request, Done done, bool refetchRecording)
{
    // run() takes its arguments by value, so the coroutine frame owns copies and doesn't depend on
    // this lambda's captures once it is suspended.
    m_queue.enqueue([this, id, request = std::move(request), done = std::move(done), refetchRecording] {
        return run(id, request, done, refetchRecording);
    });
}

QCoro::Task<> NoteEdits::run(QString id, Request request, Done done, bool refetchRecording)
{
    // The object may be destroyed during any co_await below. `self` turns null then and has to be
    // checked before a member is used again, while the copied shared_ptr keeps the API alive for
    // the worker thread.
    const QPointer<NoteEdits> self(this);
    const std::shared_ptr<const NotesAPI> api = m_api;
    // Jobs are made before their co_await: GCC 12 destroys a lambda temporary of a
    // co_await expression twice.
    QFuture<Result<EditResult, APIError>> call =
        QtConcurrent::run(m_pool, [api, id, request] { return request(*api, id); });
    const Result<EditResult, APIError> answer = co_await call;
    if (!self)
        co_return;
    if (!answer) {
        // Said of the note it belongs to once another note is open.
        const bool away = m_hooks.selection() != id;
        // Selection and title are read when the failure arrives, not when the edit was made. If an
        // edit of note A fails while B is open, or while no note is, `away` is true and A's title
        // is included.
        m_hooks.notice(EditRules::failureNotice(answer.error().message(),
                                                away ? std::optional(m_hooks.titleOf(id)) : std::nullopt));
    } else {
        if (refetchRecording) {
            QFuture<Result<Recording, APIError>> fetch =
                QtConcurrent::run(m_pool, [api, id] { return api->recording(id); });
            const Result<Recording, APIError> recording = co_await fetch;
            if (!self)
                co_return;
            if (recording) // a failure here is no failure of the rename
                m_hooks.recordingArrived(id, recording.value());
        }
        // Runs before the reload, so a replace notice doesn't wait for the note to be read back.
        if (done)
            done(answer.value());
    }
    // Also after a failure: a request may have taken effect before its answer was lost.
    QCoro::Task<> reload = m_hooks.reloadContent(id);
    co_await reload;
    // A failed edit stops here: the note has been reloaded, but the list isn't refreshed.
    if (!self || !answer)
        co_return;
    QCoro::Task<> refresh = m_hooks.refreshList();
    co_await refresh;
}

namespace EditRules {

ItemDraft::Change sheetChange(const DocItem &item, const QString &text, const std::optional<QString> &owner,
                              const std::optional<QString> &due, const std::optional<QStringList> &cells)
{
    ItemDraft::Change change;
    const QString trimmed = trimEditText(text);
    // Blank text is left out instead of being sent as empty, so this path can't clear an item's
    // text.
    if (!trimmed.isEmpty() && trimmed != item.text)
        change.text = trimmed;
    // With the text unchanged, owner "" and due "Friday", the change has no text and two fields:
    // "owner" without a value, which clears it, and "due_date" set to "Friday". A field that
    // wasn't given gets no entry at all, so it isn't mentioned to the server.
    if (item.type == "action"_L1) {
        // Owner and due go out in full on every save of an action item.
        if (owner)
            change.fields.insert(u"owner"_s, owner->isEmpty() ? std::nullopt : owner);
        if (due)
            change.fields.insert(u"due_date"_s, due->isEmpty() ? std::nullopt : due);
    }
    // The lists are compared as a whole: one differing cell sends all of them.
    if (cells && *cells != item.cells())
        change.cells = cells;
    return change;
}

QString failureNotice(const QString &message, const std::optional<QString> &awayTitle)
{
    if (!awayTitle)
        return message;
    // The two-argument arg() fills both places in one pass, so a title that itself contains "%2"
    // isn't filled in again with the message.
    return T(u"\u201c%1\u201d에 고친 내용을 저장하지 못했습니다: %2"_s.arg(*awayTitle, message),
             u"Couldn't save your change to \u201c%1\u201d: %2"_s.arg(*awayTitle, message));
}

QString replaceNotice(const QString &find, const EditResult &result)
{
    // Missing counts are taken as zero. With 3 places and no item count the sum is 3 and the
    // replaced notice is given; with both missing the sum is 0 and the text counts as not found.
    const qint64 places = result.changedPlaces.value_or(0);
    const qint64 items = result.changedItems.value_or(0);
    if (places + items > 0)
        return T(u"전사 %1곳과 문서 항목 %2개를 바꿨습니다."_s.arg(places).arg(items),
                 u"Replaced %1 in the transcript and %2."_s.arg(plural(places, u"place"_s),
                                                               plural(items, u"document item"_s)));
    return T(u"\"%1\"를 찾지 못했습니다."_s.arg(find), u"Couldn't find \"%1\"."_s.arg(find));
}

} // namespace EditRules
