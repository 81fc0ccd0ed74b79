#include "views/note/NotePresenter.h"

#include "model/app/AppModel.h"
#include "model/LangStore.h"
#include "model/library/SideListModels.h"

#include <QMediaPlayer>

// The presenter follows the model's open note, the player, the questions, the
// topic summary and the names check, and its requests run the model's
// operations. The presenter and the objects behind it hold the logic; this
// file only connects them, once, when the view hands the model over.
void NotePresenter::setModel(AppModel *model)
{
    if (m_model || !model)
        return;
    m_model = model;
    Q_EMIT modelChanged();
    DetailState *detail = model->detail();
    AudioPlayer *player = model->player();
    AskList *asks = model->asks();
    NoteTopics *topics = model->topics();
    NameChecks *names = model->names();
    NoteEdits *edits = model->edits();
    InlineEdits *editing = model->editing();

    // The open note.
    const auto showRecording = [=, this] { setRecording(detail->recording()); };
    const auto showTranscript = [=, this] { setTranscript(detail->transcript()); };
    const auto showDocument = [=, this] { setDocument(detail->document()); };
    const auto showMarks = [=, this] { setMarks(detail->marks()); };
    const auto showError = [=, this] { setError(detail->error()); };
    const auto showFocus = [=, this] { setFocus(detail->focus()); };
    const auto showGaps = [=, this] { setGaps(detail->gaps()); };
    const auto showTab = [=, this] { setDetailTab(detail->detailTab()); };
    const auto showMode = [=, this] { setOriginalMode(detail->originalMode()); };
    connect(detail, &DetailState::recordingChanged, this, showRecording);
    connect(detail, &DetailState::transcriptChanged, this, showTranscript);
    connect(detail, &DetailState::documentChanged, this, showDocument);
    connect(detail, &DetailState::marksChanged, this, showMarks);
    connect(detail, &DetailState::errorChanged, this, showError);
    connect(detail, &DetailState::focusChanged, this, showFocus);
    connect(detail, &DetailState::gapsChanged, this, showGaps);
    connect(detail, &DetailState::detailTabChanged, this, showTab);
    connect(detail, &DetailState::originalModeChanged, this, showMode);
    // The views write the tab and mode on the presenter; the model keeps them.
    connect(this, &NotePresenter::detailTabChanged, this, [=, this] { detail->setDetailTab(detailTab()); });
    connect(this, &NotePresenter::originalModeChanged, this,
            [=, this] { detail->setOriginalMode(originalMode()); });
    showRecording();
    showTranscript();
    showDocument();
    showMarks();
    showError();
    showFocus();
    showGaps();
    showTab();
    showMode();

    // The note tools.
    const auto showPlayer = [=, this] {
        NotePresenter::Player p;
        p.loaded = player->loaded();
        p.playing = player->playing();
        p.positionMs = player->positionMs();
        p.error = player->error();
        // The seek bar needs a length even when the recording has none.
        if (const QMediaPlayer *media = player->mediaPlayer())
            p.durationMs = std::max<qint64>(0, media->duration());
        setPlayer(p);
    };
    connect(player, &AudioPlayer::loadedChanged, this, showPlayer);
    connect(player, &AudioPlayer::playingChanged, this, showPlayer);
    connect(player, &AudioPlayer::positionMsChanged, this, showPlayer);
    connect(player, &AudioPlayer::errorChanged, this, showPlayer);

    const auto showAsks = [=, this] {
        QList<NotePresenter::Ask> list;
        for (const AskEntry &e : asks->items())
            list.append({e.id.toString(QUuid::WithoutBraces), e.question, e.answer, e.evidence, e.failed});
        setAsks(list, asks->asking());
    };
    connect(asks, &AskList::askingChanged, this, showAsks);
    connect(asks, &QAbstractItemModel::modelReset, this, showAsks);
    connect(asks, &QAbstractItemModel::rowsInserted, this, showAsks);
    connect(asks, &QAbstractItemModel::rowsRemoved, this, showAsks);
    connect(asks, &QAbstractItemModel::dataChanged, this, showAsks);

    const auto showTopics = [=, this] { setTopics(topics->summary(), topics->working()); };
    connect(topics, &NoteTopics::summaryChanged, this, showTopics);
    connect(topics, &NoteTopics::workingChanged, this, showTopics);
    connect(names, &NameChecks::resultChanged, this, [=, this] { document()->setNames(names->result()); });
    const auto showWorking = [=, this] { setWorking(edits->working()); };
    connect(edits, &NoteEdits::workingChanged, this, showWorking);
    connect(LangStore::instance(), &LangStore::langChanged, this, &NotePresenter::retranslate);
    // The template menu offers the templates of the open note's kind.
    const auto showTemplates = [=, this] {
        const QString kind = detail->recording() ? detail->recording()->kind : QString();
        setTemplates(model->actions()->templatesFor(model->library()->templates()->items(), kind));
    };
    TemplateListModel *templateList = model->library()->templates();
    connect(templateList, &QAbstractItemModel::modelReset, this, showTemplates);
    connect(templateList, &QAbstractItemModel::rowsInserted, this, showTemplates);
    connect(templateList, &QAbstractItemModel::rowsRemoved, this, showTemplates);
    connect(templateList, &QAbstractItemModel::dataChanged, this, showTemplates);
    connect(detail, &DetailState::recordingChanged, this, showTemplates);
    showTemplates();
    showPlayer();
    showAsks();
    showTopics();
    showWorking();

    // What the panel asks for.
    connect(this, &NotePresenter::renameRequested, model, &AppModel::rename);
    connect(this, &NotePresenter::playRequested, player, &AudioPlayer::play);
    connect(this, &NotePresenter::togglePlayRequested, player, &AudioPlayer::togglePlay);
    connect(this, &NotePresenter::jumpRequested, model, &AppModel::jump);
    // In-place edits save to the note they were opened on (InlineEdits::noteId).
    connect(this, &NotePresenter::saveSegmentRequested, this,
            [=, this](qint64 idx, const QString &text) { model->saveSegment(editing->noteId(), int(idx), text); });
    connect(this, &NotePresenter::sheetRequested, model, &AppModel::openSheet);
    connect(this, &NotePresenter::retryRequested, model, &AppModel::retrySelected);
    connect(this, &NotePresenter::saveMemoRequested, model->actions(), &NoteActions::saveMemoFor);
    connect(this, &NotePresenter::saveContextRequested, model, &AppModel::saveContext);
    connect(this, &NotePresenter::askRequested, asks, &AskList::ask);
    connect(this, &NotePresenter::showEvidenceRequested, this,
            [=, this](qint64 from, qint64 to) { model->showEvidence(int(from), int(to)); });
    connect(this, &NotePresenter::focusItemRequested, this, [=, this](const QString &itemId) {
        const std::optional<DocItem> item = findItem(detail->document(), itemId);
        if (item && item->evidence && !item->evidence->isEmpty())
            model->focusRange(int(item->evidence->first().segStart), int(item->evidence->first().segEnd));
        else
            model->clearFocus();
    });
    connect(this, &NotePresenter::confirmItemRequested, model, &AppModel::confirmItem);
    connect(this, &NotePresenter::deleteItemRequested, this,
            [=, this](const QString &itemId) { model->deleteItem(model->window()->selection(), itemId); });
    connect(this, &NotePresenter::saveItemRequested, this,
            [=, this](const QString &itemId, const ItemDraft::Change &change) {
                model->saveItemChange(editing->noteId(), itemId, change);
            });
    connect(this, &NotePresenter::editTopicRequested, this, [=, this](const QString &topicId, int position, const QString &text) {
        topics->editTopic(editing->noteId(), topicId, position, text);
    });
    connect(this, &NotePresenter::noticeRequested, this, [=, this](const QString &text) { model->window()->setNotice(text); });
    connect(this, &NotePresenter::actionRequested, model, &AppModel::noteAction);
}
