// The library side of AppModel: the notes list and its polling, the open note
// and its loading, history and search, and the hooks of the objects that act on a note.
#include "AppModel.h"

#include "model/LangStore.h"
#include "model/SheetKind.h"

#include "texts/RecordingTexts.h"
#include "live/TopicsCache.h"
#include "model/library/ListRules.h"

#include <QDateTime>
#include <QPointer>

using namespace Qt::StringLiterals;

// Builds the library's objects and joins them through hooks, so they reach the model without
// knowing it. The hooks capture `this` and read the members when called; an object such as
// m_compare need only exist by the time a hook runs.
void AppModel::buildLibrary(const LibrarySync::Clock &clock)
{
    // Comes first because the loader and the actions below are handed this pointer itself, not a
    // hook that looks it up later.
    m_detail = new DetailState(this);

    LibrarySync::Hooks sync;
    sync.localRecords = [this] { return m_s.store->all(); };
    // No session gives nullopt, so the sync can tell the recording still in progress from the
    // finished ones.
    sync.activeClientId = [this]() -> std::optional<QString> {
        return m_session->value() ? std::optional(m_session->value()->clientId) : std::nullopt;
    };
    sync.sync = [this] { return uploadSync(); };
    // The returned task is dropped and the coroutine runs on by itself, which is why watchTiro()
    // guards against overlapping rounds and a destroyed model.
    sync.watchApps = [this] { watchTiro(); };
    sync.listFetched = [this](QList<Recording> list) { return listFetched(std::move(list)); };
    m_library = new LibraryState(m_s.api, &m_netPool, std::move(sync), clock, this);
    // The lists' rows carry texts in the UI language.
    connect(LangStore::instance(), &LangStore::langChanged, m_library->notes(), &RecordingListModel::retranslate);
    connect(LangStore::instance(), &LangStore::langChanged, m_library->searchResults(),
            &RecordingListModel::retranslate);

    const auto selection = [this] { return selectedNote(); };
    const auto notice = [this](const QString &text) { m_window->setNotice(text); };

    m_loader = new NoteLoader(m_s.api, &m_netPool, m_detail,
                              {selection,
                               [this](const QString &) {
                                   // An empty text means there is no comparison to repeat for the
                                   // content that has just arrived.
                                   if (!m_compare->text().isEmpty())
                                       m_compare->runCompare();
                               },
                               [this](const QString &id, bool hasDocument) { noteLoaded(id, hasDocument); }},
                              this);

    NoteEdits::Hooks edits;
    edits.selection = selection;
    edits.transcript = [this] { return m_detail->transcript(); };
    edits.reloadContent = [this](QString id) { return m_loader->reloadContent(std::move(id)); };
    edits.refreshList = [this] { return refreshList(); };
    edits.recordingArrived = [this](const QString &id, const Recording &recording) {
        // The reply may come after the user has moved to another note; then the shown detail must
        // stay as it is.
        if (selectedNote() == id)
            m_detail->setRecording(recording);
    };
    edits.closeSheet = [this] { closeSheet(); };
    edits.notice = notice;
    // Looks in the list first and then at the open note, which the list may not hold. A missing
    // title and an empty one both end as the untitled name.
    edits.titleOf = [this](const QString &id) {
        std::optional<QString> title;
        for (const Recording &r : m_library->notes()->items())
            if (r.id == id)
                title = r.title;
        if (!title && m_detail->recording() && m_detail->recording()->id == id)
            title = m_detail->recording()->title;
        return title && !title->isEmpty() ? *title : untitledName({});
    };
    edits.shown = [this](const QString &id) -> const DetailState * { return detailOf(id); };
    m_edits = new NoteEdits(m_s.api, &m_netPool, std::move(edits), this);

    NoteActions::Hooks actions;
    actions.selection = selection;
    actions.clearSelection = [this] { m_window->setSelection({}); };
    actions.activeClientId = [this]() -> std::optional<QString> {
        return m_session->value() ? std::optional(m_session->value()->clientId) : std::nullopt;
    };
    actions.refreshList = [this] { return refreshList(); };
    actions.loadSideData = [this] { return loadSideData(); };
    actions.closeSheet = [this] { closeSheet(); };
    actions.showRegenerate = [this](const TemplateInfo &t, const TemplatePreview &preview) {
        m_library->setRegenerate(t, preview);
        openSheet(SheetKind::Regenerate, t.id);
    };
    actions.notice = notice;
    // The session chips show the running recording's folder and context through the draft fields.
    actions.sessionRecordChanged = [this] {
        // The chips have nothing to show without a session, and the draft fields then belong to
        // the next recording.
        if (!m_session->value())
            return;
        // Values missing in the record empty the fields, so a folder or context that was removed
        // does not linger there.
        if (const std::optional<LocalRecording> record = m_s.store->get(m_session->value()->clientId)) {
            m_window->setDraftFolder(record->folder.value_or(QString()));
            m_window->setDraftContext(record->context.value_or(QString()));
        }
        Q_EMIT m_session->recordChanged();
    };
    actions.templates = [this] { return m_library->templates()->items(); };
    m_actions = new NoteActions(m_s.api, m_s.store, &m_netPool, m_detail, std::move(actions), this);

    // The slot uses m_editing, m_sheet and the note tools, which are not made here. They must all
    // exist before the selection first changes.
    connect(m_window, &WindowState::selectionChanged, this, &AppModel::selectionChanged);
}

// Empties everything that belongs to the note being left, playback included, so nothing of it
// shows under the next note while that one loads.
void AppModel::resetNoteState()
{
    m_detail->clear();
    m_compare->resetFrom(std::nullopt);
    m_player->stop();
    m_topics->clearForSelection();
    m_names->clearForSelection();
    m_asks->clearForSelection();
}

// The per-note tools (cached topics, the names check) continue the opening here.
void AppModel::noteLoaded(const QString &id, bool hasDocument)
{
    // A load that finishes late must not bring its topics or names check into the note opened
    // since.
    if (selectedNote() != id)
        return;
    // A summary already present is kept instead of being replaced from the cache.
    if (!m_topics->summary())
        m_topics->showCached(id);
    // The check needs the document, and loaded() keeps a repeated load of the same note from
    // starting it again.
    if (hasDocument && !m_names->loaded())
        m_names->noteLoaded(id, m_settings->autoCheckNames());
}

void AppModel::closeSheet()
{
    m_sheet->close();
}

// Empties only the notes and folders lists; the selection and the open note are left to the
// caller.
void AppModel::clearLibrary()
{
    m_library->notes()->setRecordings({});
    m_library->folders()->setFolders({});
}

void AppModel::selectionChanged()
{
    // What was started on the note being left finishes there first: an open
    // in-place edit is saved to it while its content is still shown, and a sheet
    // bound to it closes with its typing.
    const QString open = m_window->selection();
    m_editing->setOpenNote(open);
    m_sheet->setOpenNote(open);
    resetNoteState();
    const std::optional<QString> id = selectedNote();
    // Leaves before the to-dos page is closed: openTodos() empties the selection first and then
    // shows that page.
    if (!id)
        return;
    m_library->setShowTodos(false);
    m_library->noted(*id);
    // Gaps and the comparison's data come from the record on this computer, so a note without one
    // keeps the cleared state. This must follow resetNoteState(), which would wipe it.
    if (const std::optional<LocalRecording> local = m_s.store->byServerId(*id)) {
        m_detail->setGaps(local->gaps.value_or(QList<InputGap>()));
        m_compare->resetFrom(local);
    }
    // Not kept: a load that is overtaken drops its own stages.
    m_loader->loadDetail(*id);
}

// Takes the list by value because a coroutine that waits may outlive the caller's list. Nothing
// touches the model after the wait, so no liveness check is needed.
QCoro::Task<> AppModel::listFetched(QList<Recording> list)
{
    noteTimings(list);
    // A topic summary made while recording moves to the server id once the server has the recording.
    const QString root = m_s.store->root();
    // Goes through all records on every fetch, as a server id may have been given to any of them
    // since the last one.
    for (const LocalRecording &record : m_s.store->all())
        if (record.serverId)
            TopicsCache::move(root, record.clientId, *record.serverId);

    // The selection is dereferenced below, so the rule has to answer no when no note is open.
    if (ListRules::reloadsOpenNote(list, selectedNote(), m_detail->recording())) {
        QCoro::Task<> load = m_loader->loadDetail(*selectedNote());
        co_await load;
    }
}

// Works out from the local records and the fetched list which timings have changed, saves them,
// and passes them on if that note is open.
void AppModel::noteTimings(const QList<Recording> &list)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const ListRules::TimingUpdate &timing : ListRules::timingUpdates(m_s.store->all(), list, now)) {
        const std::optional<LocalRecording> updated =
            m_s.store->update(timing.clientId, [&](LocalRecording &r) { r.timings = timing.timings; });
        // Without the check for a server id, a record that has none would equal an empty
        // selection.
        if (updated && updated->serverId && selectedNote() == updated->serverId)
            m_compare->setTimings(updated->timings);
    }
}

// When there is no note to move to, the selection stays where it is.
void AppModel::go(int delta)
{
    if (const std::optional<QString> target = m_library->go(delta, selectedNote()))
        m_window->setSelection(*target);
}

// Opens the note first and marks the matching passage later, once its segments have loaded.
void AppModel::openSearchResult(const QString &id)
{
    const QList<Recording> &results = m_library->search().resultList();
    const auto found = std::find_if(results.begin(), results.end(), [&](const Recording &r) { return r.id == id; });
    if (found == results.end())
        return;
    // A copy, since closing the search or changing the filter may alter the result list that
    // `found` points into.
    const Recording result = *found;
    m_library->setSearchOpen(false);
    // A folder filter that would hide the note is lifted before it is selected, so the opened note
    // is also in the list.
    if (SearchJump::leavesFilter(m_library->folderFilter(), result.folder))
        m_library->setFolderFilter(std::nullopt);
    m_window->setSelection(result.id);
    if (!result.snippetMs)
        return;
    SearchJump::markWhenLoaded(
        this, result.id, *result.snippetMs,
        [this](const QString &note) -> std::optional<QList<Segment>> {
            // Answers nullopt for another note, so the mark cannot land in the wrong transcript.
            // The same answer comes while the segments are still missing.
            if (selectedNote() != note)
                return std::nullopt;
            return m_detail->segments();
        },
        [this](qint64 idx) { m_detail->showInScript({idx, idx}); });
}

// Returns the shown detail only if it holds exactly this note. It compares with the loaded
// recording, not the selection, so a note still loading gives null.
DetailState *AppModel::detailOf(const QString &noteId) const
{
    const std::optional<Recording> &shown = m_detail->recording();
    return !noteId.isEmpty() && shown && shown->id == noteId ? m_detail : nullptr;
}

void AppModel::wireRowTexts()
{
    // The gate depends on both the account and the profile, so a change in either sends both
    // values again.
    const auto gateUploads = [this] {
        m_pending->setUploadGate(m_account->accountKind() == AccountModel::AccountKind::signedOut,
                                 m_profile->canUpload());
    };
    connect(m_account, &AccountModel::accountChanged, m_pending, gateUploads);
    connect(m_profile, &ProfileSettings::profileChanged, m_pending, gateUploads);
    // Signals report only later changes; this call sets the state at the start.
    gateUploads();
    connect(LangStore::instance(), &LangStore::langChanged, m_pending, &PendingList::retranslate);
    connect(LangStore::instance(), &LangStore::langChanged, m_todos, &TodoModel::retranslate);
}
