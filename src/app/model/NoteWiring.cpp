// The note panel's side of AppModel: the presenter follows the open note, the
// player, the questions, the topic summary and the names check, and its
// requests run the model's operations. The presenter and the objects behind it
// hold the logic; this file only connects them.
#include "AppModel.h"

#include "model/library/SideListModels.h"
#include "model/note/NoteSheets.h"
#include "shell/lang/LangStore.h"

#include <QMediaPlayer>

using namespace Qt::StringLiterals;

// Builds the presenter and the in-place editor, then connects them in both directions. It reads
// and connects to the detail state, player, names check, edits, library and language store, so
// these must exist first. It should run once: a second call would make another presenter and
// connect the sources again.
void AppModel::wireNotePanel()
{
    // Both objects get this model as their parent, so Qt deletes them with it.
    m_note = new NotePresenter(m_asks, m_topics, this);
    m_editing = new InlineEdits(this);
    NotePresenter *note = m_note;

    // The open note.
    const auto recording = [this] { m_note->setRecording(m_detail->recording()); };
    const auto transcript = [this] { m_note->setTranscript(m_detail->transcript()); };
    const auto document = [this] { m_note->setDocument(m_detail->document()); };
    const auto marks = [this] { m_note->setMarks(m_detail->marks()); };
    const auto error = [this] { m_note->setError(m_detail->error()); };
    const auto focus = [this] { m_note->setFocus(m_detail->focus()); };
    const auto gaps = [this] { m_note->setGaps(m_detail->gaps()); };
    const auto tab = [this] { m_note->setDetailTab(m_detail->detailTab()); };
    const auto mode = [this] { m_note->setOriginalMode(m_detail->originalMode()); };
    // Each handler reads the current value from the model instead of taking it from the signal.
    // That lets the same lambda serve the change signal and the first fill below.
    connect(m_detail, &DetailState::recordingChanged, this, recording);
    connect(m_detail, &DetailState::transcriptChanged, this, transcript);
    connect(m_detail, &DetailState::documentChanged, this, document);
    connect(m_detail, &DetailState::marksChanged, this, marks);
    connect(m_detail, &DetailState::errorChanged, this, error);
    connect(m_detail, &DetailState::focusChanged, this, focus);
    connect(m_detail, &DetailState::gapsChanged, this, gaps);
    connect(m_detail, &DetailState::detailTabChanged, this, tab);
    connect(m_detail, &DetailState::originalModeChanged, this, mode);
    // The views write the tab and mode on the presenter; the model keeps them.
    connect(note, &NotePresenter::detailTabChanged, this, [this] { m_detail->setDetailTab(m_note->detailTab()); });
    // Tab and mode travel both ways: a change in the model sets the presenter, and a change in the
    // presenter sets the model. The setters must stay silent on an unchanged value, or the two
    // sides would keep calling each other.
    connect(note, &NotePresenter::originalModeChanged, this,
            [this] { m_detail->setOriginalMode(m_note->originalMode()); });
    // Signals report only later changes, so what the model already holds is pushed once by hand.
    recording();
    transcript();
    document();
    marks();
    error();
    focus();
    gaps();
    tab();
    mode();

    // The note tools.
    const auto player = [this] {
        // Every update sends a whole new snapshot, so no field can be left over from an earlier
        // state. With no media player, the length keeps the default of the struct.
        NotePresenter::Player p;
        p.loaded = m_player->loaded();
        p.playing = m_player->playing();
        p.positionMs = m_player->positionMs();
        p.error = m_player->error();
        // The seek bar needs a length even when the recording has none.
        if (const QMediaPlayer *media = m_player->mediaPlayer())
            p.durationMs = std::max<qint64>(0, media->duration());
        m_note->setPlayer(p);
    };
    // The length has no connection of its own here; it is read again whenever one of these four
    // signals arrives.
    connect(m_player, &AudioPlayer::loadedChanged, this, player);
    connect(m_player, &AudioPlayer::playingChanged, this, player);
    connect(m_player, &AudioPlayer::positionMsChanged, this, player);
    connect(m_player, &AudioPlayer::errorChanged, this, player);

    connect(m_names, &NameChecks::resultChanged, this, [this] { m_note->document()->setNames(m_names->result()); });
    // The presenter and the in-place editor get the same working state in one step, so neither
    // lags behind the other.
    const auto working = [this] {
        m_note->setWorking(m_edits->working());
        m_editing->setWorking(m_edits->working());
    };
    connect(m_edits, &NoteEdits::workingChanged, this, working);
    // The language store is never freed and so outlives the presenter. With the presenter as
    // receiver, Qt drops the connection when it is destroyed.
    connect(LangStore::instance(), &LangStore::langChanged, note, &NotePresenter::retranslate);
    // The template menu offers the templates of the open note's kind.
    const auto templates = [this] {
        // With no open note the kind is an empty string, and the templates are still set, so the
        // menu does not keep the previous note's list.
        const QString kind = m_detail->recording() ? m_detail->recording()->kind : QString();
        m_note->setTemplates(m_actions->templatesFor(m_library->templates()->items(), kind));
    };
    TemplateListModel *templateList = m_library->templates();
    // The choice depends on the template list and on the open note's kind, so a change on either
    // side computes it again.
    connect(templateList, &QAbstractItemModel::modelReset, this, templates);
    connect(templateList, &QAbstractItemModel::rowsInserted, this, templates);
    connect(templateList, &QAbstractItemModel::rowsRemoved, this, templates);
    connect(templateList, &QAbstractItemModel::dataChanged, this, templates);
    connect(m_detail, &DetailState::recordingChanged, this, templates);
    // First fill, as above for the open note; it comes after the connections.
    templates();
    player();
    working();

    // What the panel asks for.
    connect(note, &NotePresenter::renameRequested, this, &AppModel::rename);
    connect(note, &NotePresenter::playRequested, m_player, &AudioPlayer::play);
    connect(note, &NotePresenter::togglePlayRequested, m_player, &AudioPlayer::togglePlay);
    connect(note, &NotePresenter::jumpRequested, this, &AppModel::jump);
    // In-place edits save to the note they were opened on (InlineEdits::noteId).
    connect(note, &NotePresenter::saveSegmentRequested, this,
            [this](qint64 idx, const QString &text) { saveSegment(m_editing->noteId(), int(idx), text); });
    connect(note, &NotePresenter::sheetRequested, this, &AppModel::openNoteSheet);
    connect(note, &NotePresenter::retryRequested, this, &AppModel::retrySelected);
    connect(note, &NotePresenter::saveMemoRequested, m_actions, &NoteActions::saveMemoFor);
    connect(note, &NotePresenter::saveContextRequested, this, &AppModel::saveContext);
    connect(note, &NotePresenter::askRequested, m_asks, &AskList::ask);
    connect(note, &NotePresenter::showEvidenceRequested, this,
            [this](qint64 from, qint64 to) { showEvidence(int(from), int(to)); });
    // Focuses the first evidence range of the item; further ranges are not used. An item that is
    // not found, or has no evidence, clears the focus, so the previous item's range does not stay
    // marked.
    connect(note, &NotePresenter::focusItemRequested, this, [this](const QString &itemId) {
        const std::optional<DocItem> item = findItem(m_detail->document(), itemId);
        if (item && item->evidence && !item->evidence->isEmpty())
            focusRange(int(item->evidence->first().segStart), int(item->evidence->first().segEnd));
        else
            clearFocus();
    });
    connect(note, &NotePresenter::confirmItemRequested, this, &AppModel::confirmItem);
    // Deleting acts on the note selected at that moment, unlike the saves, which go to the note
    // the edit was opened on.
    connect(note, &NotePresenter::deleteItemRequested, this,
            [this](const QString &itemId) { deleteItem(m_window->selection(), itemId); });
    connect(note, &NotePresenter::saveItemRequested, this,
            [this](const QString &itemId, const ItemDraft::Change &change) {
                saveItemChange(m_editing->noteId(), itemId, change);
            });
    // As with the other in-place edits, the note id comes from the editor, so a selection that
    // moved on while typing does not redirect the save.
    connect(note, &NotePresenter::editTopicRequested, this, [this](const QString &topicId, int position, const QString &text) {
        m_topics->editTopic(m_editing->noteId(), topicId, position, text);
    });
    connect(note, &NotePresenter::noticeRequested, this, [this](const QString &text) { m_window->setNotice(text); });
    connect(note, &NotePresenter::actionRequested, this, &AppModel::noteAction);
}

// Gathers the open note's recording, document and transcript with the profile's vocabulary, and
// lets NoteSheets decide what the sheet needs. When it returns no request for this kind and key,
// no sheet is opened.
void AppModel::openNoteSheet(const QString &kind, const QString &key)
{
    const NoteSheets::Note open{m_detail->recording(), m_detail->document(), m_detail->transcript(),
                                m_profile->vocabulary()};
    if (const std::optional<NoteSheets::Request> request = NoteSheets::request(kind, key, open))
        m_sheet->open(request->kind, request->payload);
}

// Runs a panel action by its name. The names are plain strings matched exactly, so a rename here
// must be made on the sending side too; an unknown name is only logged and changes nothing.
void AppModel::noteAction(const QString &action, const QVariant &argument)
{
    // A missing or null argument becomes a null string, which the branches that use the text pass
    // on as it is; the others ignore it.
    const QString text = argument.isValid() && !argument.isNull() ? argument.toString() : QString();
    if (action == "moveToFolder"_L1)
        moveNoteToFolder(m_window->selection(), text);
    else if (action == "export"_L1)
        Q_EMIT exportRequested(text);
    else if (action == "emailDocument"_L1)
        m_share->emailDocument();
    else if (action == "undoLast"_L1)
        undoLast();
    else if (action == "deleteSelected"_L1)
        deleteSelected();
    else if (action == "copyDocument"_L1)
        m_share->copyDocument(text);
    else if (action == "copyTranscript"_L1)
        m_share->copyTranscript();
    else if (action == "chooseTemplate"_L1)
        chooseTemplate(text);
    else if (action == "makeTopics"_L1)
        makeTopics();
    else
        qWarning("Unknown note panel action %s", qPrintable(action));
}
