import QtQuick
import QtQml
import Ostrel

// The window's keyboard shortcuts: one per command that has keys, enabled
// as the command is, so the keys work whether or not a menu is open.
Instantiator {
    id: keys

    required property ShellCommands commands

    model: [
        ShellCommands.NewLecture, ShellCommands.NewMeeting, ShellCommands.RecordOffline,
        ShellCommands.ImportAudio, ShellCommands.Settings, ShellCommands.Quit,
        ShellCommands.PauseResume, ShellCommands.StopRecording, ShellCommands.Bookmark,
        ShellCommands.Captions, ShellCommands.RefreshList, ShellCommands.Search,
        ShellCommands.Todos, ShellCommands.AskAi, ShellCommands.FindReplace,
        ShellCommands.UndoEdit, ShellCommands.CopyMarkdown, ShellCommands.PreviousNote,
        ShellCommands.NextNote, ShellCommands.Shortcuts
    ]

    delegate: Shortcut {
        required property int modelData

        sequence: keys.commands.keys(modelData)
        context: Qt.WindowShortcut
        enabled: keys.commands.revision >= 0 && keys.commands.enabled(modelData)
        onActivated: keys.commands.trigger(modelData)
    }
}
