#include "views/note/NotePresenter.h"

#include "model/app/AppModel.h"
#include "model/LangStore.h"
#include "model/library/SideListModels.h"

// The presenter reads the model's open note and templates, the player, the
// questions, the topic summary, the edit queue and the names check, and its requests run
// the model's operations. The presenter and the objects behind it hold the
// logic; this file only connects them, once, when the view hands the model over.
void NotePresenter::setModel(AppModel *model)
{
    if (m_model || !model)
        return;
    m_model = model;
    DetailState *detail = model->detail();
    AudioPlayer *player = model->player();
    AskList *asks = model->asks();
    NoteTopics *topics = model->topics();
    NoteEdits *edits = model->edits();
    InlineEdits *editing = model->editing();

    // What the panel shows, read where it lives: the open note (with the
    // panel's tab and mode), the library's templates and the note tools.
    follow({.detail = detail,
            .templates = model->library()->templates(),
            .asks = asks,
            .topics = topics,
            .player = player->state(),
            .edits = &edits->queue(),
            .names = model->names()});
    Q_EMIT modelChanged();
    connect(LangStore::instance(), &LangStore::langChanged, this, &NotePresenter::retranslate);

    // What the panel asks for.
    connect(this, &NotePresenter::renameRequested, model->actions(), &NoteActions::rename);
    connect(this, &NotePresenter::playRequested, player, &AudioPlayer::play);
    connect(this, &NotePresenter::togglePlayRequested, player, &AudioPlayer::togglePlay);
    connect(this, &NotePresenter::jumpRequested, model, &AppModel::jump);
    // In-place edits save to the note they were opened on (InlineEdits::noteId).
    connect(this, &NotePresenter::saveSegmentRequested, this,
            [=, this](qint64 idx, const QString &text) { edits->saveSegment(editing->noteId(), int(idx), text); });
    connect(this, &NotePresenter::sheetRequested, model, &AppModel::openSheet);
    connect(this, &NotePresenter::retryRequested, model->actions(), &NoteActions::retrySelected);
    connect(this, &NotePresenter::saveMemoRequested, model->actions(), &NoteActions::saveMemoFor);
    connect(this, &NotePresenter::saveContextRequested, model->actions(),
            qOverload<const QString &>(&NoteActions::saveContext));
    connect(this, &NotePresenter::askRequested, asks, &AskList::ask);
    connect(this, &NotePresenter::showEvidenceRequested, this,
            [=, this](qint64 from, qint64 to) { detail->showInScript(DetailState::ordered(from, to)); });
    connect(this, &NotePresenter::focusItemRequested, this, [=, this](const QString &itemId) {
        const std::optional<DocItem> item = findItem(detail->document(), itemId);
        if (item && item->evidence && !item->evidence->isEmpty())
            detail->setFocus(DetailState::ordered(item->evidence->first().segStart, item->evidence->first().segEnd));
        else
            detail->setFocus(std::nullopt);
    });
    connect(this, &NotePresenter::confirmItemRequested, this,
            [=, this](const QString &itemId) { edits->confirmItem(model->window()->selection(), itemId); });
    connect(this, &NotePresenter::deleteItemRequested, this,
            [=, this](const QString &itemId) { edits->deleteItem(model->window()->selection(), itemId); });
    connect(this, &NotePresenter::saveItemRequested, this,
            [=, this](const QString &itemId, const ItemDraft::Change &change) {
                edits->saveItemChange(editing->noteId(), itemId, change);
            });
    connect(this, &NotePresenter::editTopicRequested, this, [=, this](const QString &topicId, int position, const QString &text) {
        topics->editTopic(editing->noteId(), topicId, position, text);
    });
    connect(this, &NotePresenter::noticeRequested, this, [=, this](const QString &text) { model->window()->setNotice(text); });
}
