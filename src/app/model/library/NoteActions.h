#pragma once

#include "model/library/DetailState.h"
#include "model/library/EditQueue.h"

#include "records/TemplateRecords.h"
#include "server/NotesAPI.h"
#include "store/LocalStore.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// What a user does to a recording besides editing its text: rename, retry and
// delete; remake its document with another template and keep the templates;
// file it in a folder, give it a context and a memo. For a saved note each
// operation takes the open note's id when it is called, and the answer is shown
// only while that note is still open (the list is refreshed either way). The
// changes of one note's record go out one at a time in call order, so a slower
// older save can never overwrite a newer one. A failure becomes the notice.
//
// While a recording runs its folder and context live in its local record; when
// the recording already has a server copy they are sent there too, and a send
// that fails is owed and sent again with the next sync (`resendOwed`) until it
// goes through or a newer value replaces it. Main thread only; requests run on `pool`.
class NoteActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

public:
    struct Hooks
    {
        std::function<std::optional<QString>()> selection;
        std::function<void()> clearSelection;
        std::function<std::optional<QString>()> activeClientId; // the running recording's local id
        std::function<QCoro::Task<>()> refreshList;
        std::function<QCoro::Task<>()> loadSideData;
        std::function<void()> closeSheet;
        // The regenerate sheet for the open note, with what a remake would keep.
        std::function<void(const TemplateInfo &, const TemplatePreview &)> showRegenerate;
        std::function<void(const QString &)> notice;
        // The running recording's local record changed (its chips redraw).
        std::function<void()> sessionRecordChanged;
        // The account's templates, where the views' template ids are looked up.
        std::function<QList<TemplateInfo>()> templates;
    };

    NoteActions(std::shared_ptr<const NotesAPI> api, std::shared_ptr<LocalStore> store, QThreadPool *pool,
                DetailState *detail, Hooks hooks, QObject *parent = nullptr);

    // Saved note: rename, retry, delete.
    Q_INVOKABLE void rename(const QString &title);
    Q_INVOKABLE void retrySelected();
    Q_INVOKABLE void deleteSelected();

    // Templates.
    QList<TemplateInfo> templatesFor(const QList<TemplateInfo> &templates, const QString &kind) const;
    void chooseTemplate(const TemplateInfo &t);
    // Remakes the document of note `id` (the note the sheet was opened on).
    void regenerate(const QString &id, const TemplateInfo &t);
    QCoro::Task<bool> saveTemplate(TemplateInfo t);
    void deleteTemplate(const TemplateInfo &t);
    // The same by template id, as the views hold them: nothing happens for an id
    // the account's templates no longer have.
    Q_INVOKABLE void chooseTemplate(const QString &templateId);
    Q_INVOKABLE void regenerate(const QString &id, const QString &templateId);
    Q_INVOKABLE void deleteTemplate(const QString &templateId);

    // Saved note: folder (empty: no folder), context, memo.
    // Files note `id` (the note the menu or sheet was opened on).
    Q_INVOKABLE void moveToFolder(const QString &id, const QString &name);
    void saveContext(const QString &text);
    // The context of note `id`, open or not: nothing is sent when `text` trims to
    // `was` (its context when the editor started).
    Q_INVOKABLE void saveContext(const QString &id, const QString &text, const QString &was);
    Q_INVOKABLE void saveMemo(const QString &text);
    // The memo of note `id`, which may no longer be the open one (a save flushed
    // while switching notes): it lands on that note, and the panel shows it only
    // while that note is still open.
    void saveMemoFor(const QString &id, const QString &text);

    // The running recording (folder empty: no folder).
    Q_INVOKABLE void setSessionFolder(const QString &name);
    Q_INVOKABLE void setSessionContext(const QString &text);
    // Sends again what a recording's server copy still owes (after a failed send).
    QCoro::Task<> resendOwed();
    bool owes() const { return !m_owed.isEmpty(); }

    // `r` with the speakers and memo of the open note's record where it lacks them.
    Recording merged(Recording r) const;
    int running() const { return m_running; } // tasks not yet ended

private:
    using Changes = QMap<QString, std::optional<QString>>;
    using Apply = std::function<void(const Recording &)>;

    bool isOpen(const QString &id) const { return m_hooks.selection() == id; }
    std::optional<TemplateInfo> templateById(const QString &id) const;
    // One API call on the pool. Empty when it failed (its message is shown) or
    // the actions went meanwhile.
    template<typename Call>
    auto request(Call call) -> QCoro::Task<std::optional<std::invoke_result_t<Call, const NotesAPI &>>>;
    // One note's record changes, serial per note.
    void queuePatch(const QString &id, std::function<QCoro::Task<>()> job);
    QCoro::Task<> patch(QString id, Changes changes, Apply apply, bool refresh, bool sideData);
    QCoro::Task<> retry(QString id);
    QCoro::Task<> remove(QString id);
    QCoro::Task<> preview(QString id, TemplateInfo t);
    QCoro::Task<> remake(QString id, TemplateInfo t);
    QCoro::Task<> dropTemplate(TemplateInfo t);
    // A running recording's field: stored, and sent when it has a server copy.
    void owe(const QString &serverId, const QString &field, const std::optional<QString> &value, bool refresh);
    QCoro::Task<> sendOwed(QString serverId, QString field, std::optional<QString> value, quint64 generation,
                           bool refresh);

    std::shared_ptr<const NotesAPI> m_api;
    std::shared_ptr<LocalStore> m_store;
    QThreadPool *m_pool;
    DetailState *m_detail;
    Hooks m_hooks;
    QHash<QString, EditQueue *> m_queues; // per note id

    struct Owed
    {
        std::optional<QString> value;
        quint64 generation = 0; // a newer value replaces an owed one
        bool inFlight = false;
    };
    QHash<std::pair<QString, QString>, Owed> m_owed; // (server id, field)
    quint64 m_generation = 0;
    int m_running = 0;
};
