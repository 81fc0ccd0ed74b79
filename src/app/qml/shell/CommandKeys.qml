import QtQuick
import Ostrel

// The window's keyboard shortcuts, one per command that has keys, so the keys
// work whether or not a menu is open.
Item {
    id: keys

    required property ShellCommands commands

    CommandShortcut { commands: keys.commands; command: ShellCommands.NewLecture }
    CommandShortcut { commands: keys.commands; command: ShellCommands.NewMeeting }
    CommandShortcut { commands: keys.commands; command: ShellCommands.RecordOffline }
    CommandShortcut { commands: keys.commands; command: ShellCommands.ImportAudio }
    CommandShortcut { commands: keys.commands; command: ShellCommands.Settings }
    CommandShortcut { commands: keys.commands; command: ShellCommands.Quit }
    CommandShortcut { commands: keys.commands; command: ShellCommands.PauseResume }
    CommandShortcut { commands: keys.commands; command: ShellCommands.StopRecording }
    CommandShortcut { commands: keys.commands; command: ShellCommands.Bookmark }
    CommandShortcut { commands: keys.commands; command: ShellCommands.Captions }
    CommandShortcut { commands: keys.commands; command: ShellCommands.RefreshList }
    CommandShortcut { commands: keys.commands; command: ShellCommands.Search }
    CommandShortcut { commands: keys.commands; command: ShellCommands.Todos }
    CommandShortcut { commands: keys.commands; command: ShellCommands.AskAi }
    CommandShortcut { commands: keys.commands; command: ShellCommands.FindReplace }
    CommandShortcut { commands: keys.commands; command: ShellCommands.UndoEdit }
    CommandShortcut { commands: keys.commands; command: ShellCommands.CopyMarkdown }
    CommandShortcut { commands: keys.commands; command: ShellCommands.PreviousNote }
    CommandShortcut { commands: keys.commands; command: ShellCommands.NextNote }
    CommandShortcut { commands: keys.commands; command: ShellCommands.Shortcuts }
}
