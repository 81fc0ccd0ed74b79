import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// A labelled on/off setting; `toggledTo` reports the user's flip.
RowLayout {
    id: row

    property alias text: label.text
    property alias checked: toggle.checked
    property string help

    signal toggledTo(bool on)

    Layout.fillWidth: true
    spacing: 8

    Text {
        id: label
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font: Look.body
        color: Look.text
        textFormat: Text.PlainText
    }
    Switch {
        id: toggle
        objectName: row.objectName + "Switch"
        hoverEnabled: true
        ToolTip.visible: hovered && row.help.length > 0
        ToolTip.delay: 600
        ToolTip.text: row.help
        onToggled: row.toggledTo(toggle.checked)
    }
}
