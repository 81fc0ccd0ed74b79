#pragma once

#include "views/shell/MenuRules.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "model/app/AppModel.h"

// The menu bar's and the tray's view of the model: each command's label, keys
// and enabling (MenuRules over the model's current state), and what choosing
// it does. Views bind `revision` in front of a call so the binding is
// re-evaluated when the state or the UI language changes:
//     enabled: commands.revision, commands.enabled(ShellCommands.Bookmark)
// Commands that need a window of their own (the file dialog, the captions
// window, the settings window) are handed to the views as signals. Main thread only.
class ShellCommands : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(QString traySymbol READ traySymbol NOTIFY changed)

public:
    enum Command {
        NewLecture = MenuRules::NewLecture,
        NewMeeting = MenuRules::NewMeeting,
        RecordOffline = MenuRules::RecordOffline,
        ImportAudio = MenuRules::ImportAudio,
        Settings = MenuRules::Settings,
        Quit = MenuRules::Quit,
        PauseResume = MenuRules::PauseResume,
        StopRecording = MenuRules::StopRecording,
        Bookmark = MenuRules::Bookmark,
        Captions = MenuRules::Captions,
        RefreshList = MenuRules::RefreshList,
        Search = MenuRules::Search,
        Todos = MenuRules::Todos,
        AskAi = MenuRules::AskAi,
        FindReplace = MenuRules::FindReplace,
        UndoEdit = MenuRules::UndoEdit,
        CopyMarkdown = MenuRules::CopyMarkdown,
        CheckNames = MenuRules::CheckNames,
        ManageTemplates = MenuRules::ManageTemplates,
        PreviousNote = MenuRules::PreviousNote,
        NextNote = MenuRules::NextNote,
        Shortcuts = MenuRules::Shortcuts,
    };
    Q_ENUM(Command)

    explicit ShellCommands(QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    void setModel(AppModel *model);
    int revision() const { return m_revision; }
    QString traySymbol() const { return MenuRules::traySymbol(m_in.session); }
    const MenuRules::Inputs &inputs() const { return m_in; }

    Q_INVOKABLE bool enabled(int command) const;
    Q_INVOKABLE QString label(int command) const;
    // The key sequence for a Shortcut (portable text), empty for none.
    Q_INVOKABLE QString keys(int command) const;
    Q_INVOKABLE QString shownKeys(int command) const;
    // The check item's state (names check when a document is ready).
    Q_INVOKABLE bool checked(int command) const;
    // Runs the command; does nothing while it is disabled.
    Q_INVOKABLE void trigger(int command);
    // The names-check line under its check item.
    Q_INVOKABLE static QString checkNamesNote();

Q_SIGNALS:
    void modelChanged();
    void changed();
    void importRequested();
    void captionsToggleRequested();
    void settingsRequested();
    void quitRequested();

private:
    // Reads the inputs again; signals only when they changed.
    void reread();
    void bump();

    QPointer<AppModel> m_model;
    MenuRules::Inputs m_in;
    int m_revision = 0;
};
