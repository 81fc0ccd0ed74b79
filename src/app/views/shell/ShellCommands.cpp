/*
 * Keeps a snapshot of the model state that the menu depends on, and carries out chosen commands.
 * Model signals lead to reread, which rebuilds the snapshot; if it differs, bump raises the
 * revision and emits changed. The enabled and label answers come from that snapshot through
 * MenuRules, not from the model directly. Running a command goes through trigger, which checks
 * enabled again and then either emits a request signal or calls the model.
 */
#include "views/shell/ShellCommands.h"

#include "model/app/AppModel.h"
#include "model/LangStore.h"
#include "model/SheetKind.h"
#include "text/Lang.h"

ShellCommands::ShellCommands(QObject *parent) : QObject(parent)
{
    // A new language changes the labels but not the snapshot, so reread would see no difference
    // and stay silent; bump is called directly.
    connect(LangStore::instance(), &LangStore::langChanged, this, &ShellCommands::bump);
}

void ShellCommands::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        m_model->disconnect(this);
    m_model = model;
    if (model) {
        const auto reread = [this] { this->reread(); };
        connect(model->session(), &SessionState::changed, this, reread);
        connect(model->window(), &WindowState::importingChanged, this, reread);
        connect(model->window(), &WindowState::selectionChanged, this, reread);
        connect(model->detail(), &DetailState::transcriptChanged, this, reread);
        connect(model->detail(), &DetailState::documentChanged, this, reread);
        connect(model->library(), &LibraryState::historyChanged, this, reread);
        // The check item shows the setting.
        connect(model->settings(), &SettingsState::autoCheckNamesChanged, this, &ShellCommands::bump);
    }
    // Also runs for a null model, which resets the snapshot to its defaults. It comes before
    // modelChanged so that listeners already find the new state.
    reread();
    Q_EMIT modelChanged();
}

void ShellCommands::reread()
{
    MenuRules::Inputs in;
    if (m_model) {
        const SessionState *session = m_model->session();
        in.session = session->active();
        in.paused = session->paused();
        in.liveOn = session->liveOn();
        in.importing = m_model->window()->importing();
        in.selected = !m_model->window()->selection().isEmpty();
        in.transcript = m_model->detail()->hasTranscript();
        in.canUndo = m_model->detail()->canUndo();
        in.document = m_model->detail()->hasDocument();
        in.canGoBack = m_model->library()->canGoBack();
        in.canGoForward = m_model->library()->canGoForward();
    }
    // Signals that leave these inputs as they were end here, without a needless re-read of the
    // menu.
    if (in == m_in)
        return;
    m_in = in;
    bump();
}

void ShellCommands::bump()
{
    // Raised before the signal, so a handler already sees the new number.
    ++m_revision;
    Q_EMIT changed();
}

bool ShellCommands::enabled(int command) const
{
    // Checked before the cast because MenuRules::enabled would answer true for CommandCount.
    // trigger relies on this check too.
    if (command < 0 || command >= MenuRules::CommandCount)
        return false;
    return MenuRules::enabled(MenuRules::Command(command), m_in);
}

QString ShellCommands::label(int command) const
{
    return MenuRules::label(MenuRules::Command(command), m_in);
}

QString ShellCommands::keys(int command) const
{
    // PortableText is the same in every locale: NewMeeting gives "Ctrl+Shift+N".
    return MenuRules::keys(MenuRules::Command(command)).toString(QKeySequence::PortableText);
}

QString ShellCommands::shownKeys(int command) const
{
    return MenuRules::shownKeys(MenuRules::Command(command));
}

bool ShellCommands::checked(int command) const
{
    // CheckNames is the only command with a check mark, read from the settings at the call;
    // without a model it is unchecked.
    return command == CheckNames && m_model && m_model->settings()->autoCheckNames();
}

QString ShellCommands::checkNamesNote()
{
    return T("모델이 전사에서 잘못 받아 적은 듯한 사람·책·기관 이름과 용어를 찾아 바른 표기를 제안합니다. "
             "녹음마다 한 번 돌고, 바꿀지는 직접 고릅니다.",
             "Finds names of people, books, organizations, and terms that look mistranscribed and suggests "
             "the right spelling. Runs once per recording; you choose what to change.");
}

void ShellCommands::trigger(int command)
{
    // Stops a command whose menu item is off, and any number out of range, so the casts below are
    // valid.
    if (!enabled(command))
        return;
    // These commands only emit a signal and touch no model, so Settings, Quit and ImportAudio work
    // even before one is set.
    switch (Command(command)) {
    case Settings:
        Q_EMIT settingsRequested();
        return;
    case Quit:
        Q_EMIT quitRequested();
        return;
    case ImportAudio:
        Q_EMIT importRequested();
        return;
    case Captions:
        Q_EMIT captionsToggleRequested();
        return;
    default:
        break;
    }
    // Needed although enabled passed: with no model the snapshot says there is no session, so
    // NewLecture, for one, counts as enabled.
    if (!m_model)
        return;
    AppModel &m = *m_model;
    switch (Command(command)) {
    case NewLecture:
        m.record(QStringLiteral("lecture"));
        break;
    case NewMeeting:
        m.record(QStringLiteral("meeting"));
        break;
    case RecordOffline:
        // The command itself names no kind of recording, so the kind comes from the settings.
        m.record(m.settings()->lastKind(), {}, true);
        break;
    case PauseResume:
        m.togglePause();
        break;
    case StopRecording:
        m.stopRecording();
        break;
    case Bookmark:
        m.addMark();
        break;
    case RefreshList:
        m.refreshAll();
        break;
    case Search:
        m.library()->setSearchOpen(true);
        break;
    case AskAi:
        m.detail()->setDetailTab(DetailState::AskTab);
        break;
    case UndoEdit:
        m.edits()->undoLast();
        break;
    case PreviousNote:
        m.go(-1);
        break;
    case NextNote:
        m.go(+1);
        break;
    case Todos:
        m.openTodos();
        break;
    case CopyMarkdown:
        m.share()->copyDocument(QStringLiteral("markdown"));
        break;
    case CheckNames:
        // Flips the setting only; its change signal reaches bump, which gets the check mark read
        // again.
        m.settings()->setAutoCheckNames(!m.settings()->autoCheckNames());
        break;
    case FindReplace:
        m.openSheet(SheetKind::Replace);
        break;
    case ManageTemplates:
        m.openSheet(SheetKind::Templates);
        break;
    case Shortcuts:
        m.openSheet(SheetKind::Shortcuts);
        break;
    default:
        break;
    }
}
