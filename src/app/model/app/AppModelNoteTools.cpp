// The note tools of AppModel: to-dos, topics, names check, questions, playback,
// export and the account's document settings. The objects hold the logic; this
// file builds them and gives them what they need of the model.
#include "AppModel.h"

#include "model/asks/AskList.h"
#include "model/names/NameChecks.h"
#include "model/player/AudioPlayer.h"
#include "model/settings/ProfileSettings.h"
#include "model/todos/TodoModel.h"
#include "model/topics/NoteTopics.h"

// Makes the tools with hooks that look up m_edits and m_loader when called, so those may be built
// before or after, but must exist before a tool is used.
void AppModel::makeNoteTools()
{
    const auto selection = [this] { return selectedNote(); };
    const auto notice = [this](const QString &text) { m_window->setNotice(text); };
    // `this->` is required: inside its own initializer the plain name would mean the lambda, not
    // the method.
    const auto closeSheet = [this] { this->closeSheet(); };

    m_profile = new ProfileSettings(m_s.api, {[this] { return m_me; }, [this](const Me &me) { setMe(me); }, notice,
                                              closeSheet},
                                    nullptr, this);
    m_todos = new TodoModel(m_s.api, {notice}, nullptr, this);
    m_topics = new NoteTopics(m_s.api, m_s.store->root(), {selection, notice}, this);

    NameChecks::Hooks names;
    names.selection = selection;
    names.edits = [this] { return &m_edits->queue(); };
    names.notice = notice;
    names.closeSheet = closeSheet;
    // Goes through the profile object, so the vocabulary is changed in one place for the names
    // check and the settings.
    names.addToVocabulary = [this](const QStringList &words) { return m_profile->addToVocabulary(words); };
    names.reloadContent = [this](QString id) { return m_loader->reloadContent(std::move(id)); };
    names.refreshList = [this] { return refreshList(); };
    m_names = new NameChecks(m_s.api, m_s.store, names, this);

    m_asks = new AskList(m_s.api, selection, this);
    m_player = new AudioPlayer(m_s.api, selection, nullptr, this);
    NoteShare::Hooks share;
    share.material = [this] { return openNote(); };
    share.notice = notice;
    m_share = new NoteShare(share, nullptr, nullptr, this);
}

// The order matters: profileUpdated() may read m_me through its hook, and listeners of meChanged()
// should find the profile already up to date. An empty value means the account's data is not
// known.
void AppModel::setMe(std::optional<Me> me)
{
    m_me = std::move(me);
    m_profile->profileUpdated();
    Q_EMIT meChanged();
}

NoteShare::Material AppModel::openNote() const
{
    return {m_detail->recording(), m_detail->document(), m_detail->transcript()};
}

// The selection is emptied first so that the page does not compete with an open note.
void AppModel::openTodos()
{
    m_window->setSelection({});
    m_library->setShowTodos(true);
    m_todos->reload();
}

void AppModel::makeTopics()
{
    const std::optional<QString> id = selectedNote();
    const NoteShare::Material note = openNote();
    // The transcript can still be loading or have no segments. A missing recording is no obstacle:
    // its kind is passed as an empty text.
    if (!id || !note.transcript || !note.transcript->segments)
        return;
    m_topics->make(*id, *note.transcript->segments, note.recording ? note.recording->kind : QString());
}

// Shows the segment at that time and plays from it. With index 4 the focus is the range 4 to 4, a
// single segment. If no segment is found, the view stays and only playback moves.
void AppModel::jump(qint64 toMs)
{
    if (const std::optional<QList<Segment>> segments = m_detail->segments()) {
        if (const std::optional<qint64> idx = AudioPlayer::segmentAt(*segments, toMs)) {
            m_detail->setDetailTab(DetailState::OriginalTab);
            m_detail->setOriginalMode(QStringLiteral("script"));
            m_detail->setFocus(DetailState::Range{*idx, *idx});
        }
    }
    m_player->play(toMs);
}

void AppModel::jumpFromSheet(qint64 toMs)
{
    closeSheet();
    jump(toMs);
}
