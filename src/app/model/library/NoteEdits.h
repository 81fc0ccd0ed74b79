#pragma once

#include "model/library/DetailState.h"
#include "model/library/EditQueue.h"

#include "records/DocumentRecords.h"
#include "records/ItemDraft.h"
#include "records/LibraryRecords.h"
#include "records/TranscriptRecords.h"
#include "server/NotesAPI.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// Every change a user makes to a saved note's document or transcript: one server
// request per change through the serial EditQueue, then the note's content and
// the notes list are read back. Each operation is told the id of the note it was
// started on (an edit or sheet opened there), and the request, its reload and any
// answer belong to that note even when another note is open by the time they
// arrive. A failure becomes the notice (the server's message, after the note's
// title when that note is no longer open) and the note is read back all the same,
// so it shows what the server holds. Main thread only; requests run on `pool`.
class NoteEdits : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)

public:
    // What the edits need of the model that owns them.
    struct Hooks
    {
        std::function<std::optional<QString>()> selection;       // the open note's id
        std::function<std::optional<Transcript>()> transcript;   // the open note's transcript
        // Re-reads transcript and document of note `id`; shows them only while `id` is open.
        std::function<QCoro::Task<>(QString id)> reloadContent;
        std::function<QCoro::Task<>()> refreshList;
        // A fresh record of note `id` (after a speaker rename); to show only while `id` is open.
        std::function<void(const QString &id, const Recording &recording)> recordingArrived;
        std::function<void()> closeSheet;
        std::function<void(const QString &message)> notice;
        // The title the notes list shows for note `id` (a failure names the note).
        std::function<QString(const QString &id)> titleOf;
        // The open note's state while it shows note `id`, else null: the views
        // name items and segments by id and number, found in what is shown.
        std::function<const DetailState *(const QString &id)> shown;
    };

    NoteEdits(std::shared_ptr<const NotesAPI> api, QThreadPool *pool, Hooks hooks, QObject *parent = nullptr);

    // The item edit sheet. `owner` and `due` only for an "action" section, `cells`
    // only for a "table" section with cells (else none).
    // Every operation acts on note `noteId` and does nothing when it is empty.
    void saveItem(const QString &noteId, const DocItem &item, const QString &text, const std::optional<QString> &owner,
                  const std::optional<QString> &due, const std::optional<QStringList> &cells);
    // An in-place edit of an item row, already checked and computed by the row.
    void saveItem(const QString &noteId, const DocItem &item, const ItemDraft::Change &change);
    void confirmItem(const QString &noteId, const DocItem &item);
    void deleteItem(const QString &noteId, const DocItem &item);
    void saveSegment(const QString &noteId, const Segment &segment, const QString &text);
    // `scope`: "all", "from" or "segment".
    void renameSpeaker(const QString &noteId, const Segment &segment, const QString &name, const QString &scope);
    Q_INVOKABLE void replaceAll(const QString &noteId, const QString &find, const QString &with);
    // The open note's last edit (the menu command acts on the note it is given).
    Q_INVOKABLE void undoLast();

    // The same by item id or segment number of note `noteId`, the note the sheet or
    // in-place edit was opened on; nothing happens once that note's content is no
    // longer the one shown. `owner`, `due` and `cells` undefined when the sheet
    // does not offer them.
    Q_INVOKABLE void saveItem(const QString &noteId, const QString &itemId, const QString &text,
                              const QVariant &owner = {}, const QVariant &due = {}, const QVariant &cells = {});
    void saveItemChange(const QString &noteId, const QString &itemId, const ItemDraft::Change &change);
    Q_INVOKABLE void confirmItem(const QString &noteId, const QString &itemId);
    Q_INVOKABLE void deleteItem(const QString &noteId, const QString &itemId);
    Q_INVOKABLE void saveSegment(const QString &noteId, int idx, const QString &text);
    Q_INVOKABLE void renameSpeaker(const QString &noteId, int idx, const QString &name, const QString &scope);

    bool working() const { return m_queue.working(); }
    EditQueue &queue() { return m_queue; }

Q_SIGNALS:
    void workingChanged();

private:
    using Request = std::function<Result<EditResult, APIError>(const NotesAPI &api, const QString &id)>;
    using Done = std::function<void(const EditResult &)>;

    void queue(const QString &id, Request request, Done done = {}, bool refetchRecording = false);
    std::optional<DocItem> shownItem(const QString &noteId, const QString &itemId) const;
    std::optional<Segment> shownSegment(const QString &noteId, qint64 idx) const;
    QCoro::Task<> run(QString id, Request request, Done done, bool refetchRecording);

    std::shared_ptr<const NotesAPI> m_api;
    QThreadPool *m_pool;
    Hooks m_hooks;
    EditQueue m_queue;
};

// The rules behind the edits, apart so they can be checked on their own.
namespace EditRules {

// What the item edit sheet sends: the trimmed text only when it is not empty and
// differs; for an "action" item "owner" and "due_date" when given (an empty text
// clears the field); the cells only when given and different.
ItemDraft::Change sheetChange(const DocItem &item, const QString &text, const std::optional<QString> &owner,
                              const std::optional<QString> &due, const std::optional<QStringList> &cells);

// The notice of a failed edit: the server's message, preceded by the note's
// title when the edit belongs to a note that is no longer open.
QString failureNotice(const QString &message, const std::optional<QString> &awayTitle);

// The notice after a find-and-replace.
QString replaceNotice(const QString &find, const EditResult &result);

} // namespace EditRules
