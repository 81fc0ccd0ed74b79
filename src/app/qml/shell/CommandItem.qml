import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// One menu command: its label, its keys at the right end (Ctrl, Shift, Alt
// spelled out) and its enabling, all from ShellCommands. The keys themselves
// are handled by the window's shortcuts, so they also work with the menu closed.
MenuItem {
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

    contentItem: Item {
        implicitWidth: label.implicitWidth + keys.implicitWidth + 32
        implicitHeight: Math.max(label.implicitHeight, keys.implicitHeight)

        Text {
            id: label
            anchors.left: parent.left
            anchors.leftMargin: item.checkable ? item.indicator.width + 4 : 0
            anchors.verticalCenter: parent.verticalCenter
            text: item.text
            font: item.font
            color: item.enabled ? Look.text : Look.textTertiary
            textFormat: Text.PlainText
        }
        Text {
            id: keys
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: item.commands.shownKeys(item.command)
            font: Look.callout
            color: Look.textTertiary
            textFormat: Text.PlainText
        }
    }
}
