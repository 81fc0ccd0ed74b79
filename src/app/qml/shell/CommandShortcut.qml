import QtQuick
import Ostrel

// The keys of one command, enabled as the command is.
Shortcut {
    id: shortcut

    required property ShellCommands commands
    required property int command

    sequence: shortcut.commands.keys(shortcut.command)
    context: Qt.WindowShortcut
    enabled: shortcut.commands.revision >= 0 && shortcut.commands.enabled(shortcut.command)
    onActivated: shortcut.commands.trigger(shortcut.command)
}
