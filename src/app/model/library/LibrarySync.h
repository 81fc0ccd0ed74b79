#pragma once

#include "model/library/RecordingListModel.h"
#include "model/library/SideListModels.h"
#include "model/library/SyncPolicy.h"

#include "server/NotesAPI.h"
#include "server/UploadEngine.h"
#include "store/LocalRecording.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

// Keeps the notes list of the current folder, the folders and the templates in
// step with the server, and decides on each half-second tick (SyncPolicy) whether
// to push waiting uploads or poll the list. A list answer is applied only while
// the folder it was asked for is still the one shown; an unchanged answer changes
// no row. Failures are silent: the next poll or refresh tries again.
// Main thread only; requests run on `pool`.
class LibrarySync : public QObject
{
    Q_OBJECT
    Q_PROPERTY(RecordingListModel *notes READ notes CONSTANT)
    Q_PROPERTY(FolderListModel *folders READ folders CONSTANT)
    Q_PROPERTY(TemplateListModel *templates READ templates CONSTANT)

public:
    using Clock = std::function<qint64()>; // milliseconds since 1970

    // What the sync needs of the model that owns it.
    struct Hooks
    {
        std::function<QList<LocalRecording>()> localRecords;      // the local store's records
        std::function<std::optional<QString>()> activeClientId;   // the recording being captured
        // Pushes the waiting uploads (the owner's sync: pending, session, profile).
        std::function<QCoro::Task<SyncOutcome::Kind>()> sync;
        std::function<void()> watchApps;                          // slot 0 of the tick
        // A list was fetched and applied: processing times, topic moves, reload of the open note.
        std::function<QCoro::Task<>(QList<Recording> list)> listFetched;
    };

    LibrarySync(std::shared_ptr<const NotesAPI> api, QThreadPool *pool, Hooks hooks, Clock clock = {},
                QObject *parent = nullptr);

    // The 0.5 s tick: starts at most one task and returns. Also re-reads the day
    // labels when the date changed ("today" becomes "yesterday").
    void tick();

    QCoro::Task<> refreshList();
    QCoro::Task<> loadSideData();
    // A sync from anywhere (the tick, the end of a recording, …); spaces the tick's own.
    QCoro::Task<> sync();

    std::optional<QString> folderFilter() const { return m_folder; }
    // Shows another folder's list (none: all notes); refreshes when it changed.
    void setFolderFilter(const std::optional<QString> &folder);

    RecordingListModel *notes() { return &m_notes; }
    FolderListModel *folders() { return &m_folders; }
    TemplateListModel *templates() { return &m_templates; }
    SyncPolicy &policy() { return m_policy; }
    int running() const { return m_running; } // tasks started and not yet finished

Q_SIGNALS:
    void folderFilterChanged();

private:
    QCoro::Task<> syncThenRefresh();

    std::shared_ptr<const NotesAPI> m_api;
    QThreadPool *m_pool;
    Hooks m_hooks;
    Clock m_clock;
    SyncPolicy m_policy;
    // The last list answer applied, its body and its folder: a poll whose
    // answer is the same body skips decoding it again.
    QByteArray m_listBody;
    QList<Recording> m_list;
    std::optional<QString> m_listFolder;
    RecordingListModel m_notes;
    FolderListModel m_folders;
    TemplateListModel m_templates;
    std::optional<QString> m_folder;
    QDate m_today;
    int m_running = 0;
};
