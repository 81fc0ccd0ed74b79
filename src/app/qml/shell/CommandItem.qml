import QtQuick
import Ostrel

// One menu command: its label, its keys at the right end (Ctrl, Shift, Alt
// spelled out) and its enabling, all from ShellCommands. The keys themselves
// are handled by the window's shortcuts, so they also work with the menu closed.
LookMenuItem {
    id: item

    required property ShellCommands commands
    required property int command

    objectName: "command" + item.command
    text: item.commands.revision >= 0 && item.commands.label(item.command)
    enabled: item.commands.revision >= 0 && item.commands.enabled(item.command)
    checkable: item.command === ShellCommands.CheckNames
    checked: item.commands.revision >= 0 && item.commands.checked(item.command)
    font: Look.body
    onTriggered: item.commands.trigger(item.command)

    contentItem: CommandRow {
        text: item.text
        keys: item.commands.shownKeys(item.command)
        active: item.enabled
        indent: item.checkable ? item.indicator.width + 4 : 0
        font: item.font
    }
}
