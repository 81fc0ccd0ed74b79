/*
 * Builds the tray menu's entries from a small snapshot of the app and carries out the command
 * chosen. refresh() copies the session, the meeting hint and the captions' visibility into a
 * State, entriesFor() turns that into a list, and entriesChanged is emitted only when the list
 * differs from the last. entries() passes the list on as maps with numbered commands, and
 * trigger() takes a command back, handling quit and the window itself and leaving the rest to the
 * model or the captions window.
 */
#include "views/recording/TrayMenu.h"

#include "views/recording/CaptionPanel.h"
#include "model/app/AppModel.h"
#include "model/LangStore.h"

#include "text/Lang.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

// Depends only on the given state and the UI language, so a menu can be worked out without a
// model. The window, to-do and quit entries after the branch appear in both states.
QList<TrayMenu::Entry> TrayMenu::entriesFor(const State &s)
{
    using K = Entry::Kind;
    QList<Entry> out;
    if (!s.recording) {
        out << Entry{K::text,
                     s.meetingHint.isEmpty() ? T(QStringLiteral("녹음하고 있지 않습니다"), QStringLiteral("Not recording"))
                                             : s.meetingHint,
                     {}};
        out << Entry{K::action, T(QStringLiteral("강의 녹음 시작"), QStringLiteral("Record lecture")),
                     RecordLecture};
        out << Entry{K::action, T(QStringLiteral("회의 녹음 시작"), QStringLiteral("Record meeting")),
                     RecordMeeting};
    } else {
        const QString head = s.paused ? T(QStringLiteral("일시정지 "), QStringLiteral("Paused "))
                                      : T(QStringLiteral("녹음 중 "), QStringLiteral("Recording "));
        // The elapsed time is part of the text, so the list differs, and is announced again,
        // whenever the clock's text moves on.
        out << Entry{K::text, head + clock(s.elapsedMs), {}};
        out << Entry{K::action,
                     s.paused ? T(QStringLiteral("이어서 녹음"), QStringLiteral("Resume recording"))
                              : T(QStringLiteral("일시정지"), QStringLiteral("Pause")),
                     PauseOrResume};
        out << Entry{K::action, T(QStringLiteral("녹음 끝내기"), QStringLiteral("Stop recording")),
                     StopRecording};
        out << Entry{K::action, T(QStringLiteral("북마크"), QStringLiteral("Bookmark")), Bookmark};
        out << Entry{K::action,
                     s.captionsShown ? T(QStringLiteral("자막 창 숨기기"), QStringLiteral("Hide Captions"))
                                     : T(QStringLiteral("자막 창 보이기"), QStringLiteral("Show Captions")),
                     ToggleCaptions};
    }
    out << Entry{K::separator, {}, {}};
    out << Entry{K::action, T(QStringLiteral("창 열기"), QStringLiteral("Open window")), OpenWindow};
    out << Entry{K::action, T(QStringLiteral("할 일"), QStringLiteral("To-dos")), OpenTodos};
    out << Entry{K::separator, {}, {}};
    out << Entry{K::action, T(QStringLiteral("Ostrel 끝내기"), QStringLiteral("Quit Ostrel")), Quit};
    return out;
}

TrayMenu::TrayMenu(QObject *parent) : QObject(parent)
{
    connect(LangStore::instance(), &LangStore::langChanged, this, &TrayMenu::refresh);
    refresh();
}

void TrayMenu::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    // Only the session and the window state are connected below, so these two disconnects undo
    // everything tied to the old model.
    if (m_model) {
        disconnect(m_model->session(), nullptr, this, nullptr);
        disconnect(m_model->window(), nullptr, this, nullptr);
    }
    m_model = model;
    if (model) {
        connect(model->session(), &SessionState::changed, this, &TrayMenu::refresh);
        connect(model->window(), &WindowState::meetingHintChanged, this, &TrayMenu::refresh);
    }
    refresh();
    Q_EMIT modelChanged();
}

void TrayMenu::setCaptions(CaptionPanel *captions)
{
    if (m_captions == captions)
        return;
    if (m_captions)
        disconnect(m_captions, nullptr, this, nullptr);
    m_captions = captions;
    if (captions)
        connect(captions, &CaptionPanel::shownChanged, this, &TrayMenu::refresh);
    refresh();
    // The captions property shares modelChanged as its notify signal.
    Q_EMIT modelChanged();
}

QVariantList TrayMenu::entries() const
{
    // Indexed by the number of Entry::Kind, so the order must follow that enum: text 0, action 1,
    // separator 2.
    static const char *const kinds[] = {"text", "action", "separator"};
    QVariantList out;
    for (const Entry &e : m_entries)
        out << QVariantMap{{QStringLiteral("kind"), QString::fromLatin1(kinds[int(e.kind)])},
                           {QStringLiteral("text"), e.text},
                           {QStringLiteral("command"), e.command ? int(*e.command) : -1}};
    return out;
}

void TrayMenu::refresh()
{
    // Without a model the defaults stay, which gives the idle menu.
    State s;
    if (m_model) {
        const std::optional<Session> &session = m_model->session()->value();
        s.recording = session.has_value();
        s.paused = session && session->paused;
        s.elapsedMs = session ? session->elapsedMs : 0;
        s.meetingHint = m_model->window()->meetingHint();
    }
    s.captionsShown = m_captions && m_captions->shown();
    QList<Entry> entries = entriesFor(s);
    if (entries == m_entries)
        return;
    m_entries = std::move(entries);
    Q_EMIT entriesChanged();
}

void TrayMenu::showWindow()
{
    // The first top-level window that is neither a tool window (the captions)
    // nor a popup: the main window.
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        const Qt::WindowType type = w->type();
        if (type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip)
            continue;
        // showNormal() also brings back a hidden or minimized window; raising and activating it
        // then asks for the front and the focus.
        w->showNormal();
        w->raise();
        w->requestActivate();
        return;
    }
    // Reached only when the loop found no window to show.
    Q_EMIT openWindowRequested();
}

void TrayMenu::trigger(Command command)
{
    // Handled before the model check, so quitting works without a model.
    if (command == Quit) {
        QCoreApplication::quit();
        return;
    }
    // The window comes forward before the command runs, and also without a model, which is all
    // that OpenWindow needs.
    if (command == OpenWindow || command == OpenTodos || command == RecordLecture || command == RecordMeeting)
        showWindow();
    if (!m_model)
        return;
    switch (command) {
    case RecordLecture:
        m_model->record(QStringLiteral("lecture"));
        break;
    case RecordMeeting:
        m_model->record(QStringLiteral("meeting"));
        break;
    case PauseOrResume:
        m_model->togglePause();
        break;
    case StopRecording:
        m_model->stopRecording();
        break;
    case Bookmark:
        m_model->addMark();
        break;
    case ToggleCaptions:
        // The captions window is set separately from the model and may be absent.
        if (m_captions)
            m_captions->toggle();
        break;
    case OpenTodos:
        m_model->openTodos();
        break;
    // Both are finished above; they are listed so that the switch names every command.
    case OpenWindow:
    case Quit:
        break;
    }
}
