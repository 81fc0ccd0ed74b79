import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// A labelled on/off setting; `toggledTo` reports the user's flip.
// Anchored rather than a row layout: a layout keeps the height of a label
// measured on one line, so a label that wraps ran out of the row and pushed
// the switch under it.
Item {
    id: row

    property alias text: label.text
    property alias checked: toggle.checked
    property string help

    signal toggledTo(bool on)

    Layout.fillWidth: true
    implicitWidth: label.implicitWidth + 8 + toggle.implicitWidth
    implicitHeight: Math.max(label.height, toggle.implicitHeight)

    Text {
        id: label
        anchors.left: parent.left
        anchors.right: toggle.left
        anchors.rightMargin: Look.space8
        anchors.verticalCenter: parent.verticalCenter
        wrapMode: Text.WordWrap
        font: Look.body
        color: Look.text
        textFormat: Text.PlainText
    }
    Switch {
        id: toggle
        objectName: row.objectName + "Switch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        HoverHelp {
            visible: toggle.hovered && row.help.length > 0
            text: row.help
        }
        onToggled: row.toggledTo(toggle.checked)

        // On: an accent track with the knob at the right; off: a sunken track
        // edged and knobbed in the control edge colour, so it shows on the card.
        indicator: Rectangle {
            x: toggle.leftPadding
            y: (toggle.height - height) / 2
            implicitWidth: 36
            implicitHeight: 20
            radius: height / 2
            color: toggle.checked ? Look.accent : Look.sunken
            border.width: toggle.checked ? 0 : 1
            border.color: Look.controlEdge

            Rectangle {
                x: toggle.checked ? parent.width - width - 3 : 3
                y: 3
                width: 14
                height: 14
                radius: 7
                color: toggle.checked ? Look.onAccent : Look.controlEdge
            }
        }
    }
}
