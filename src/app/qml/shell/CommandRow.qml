import QtQuick
import Ostrel

// A menu item's content: the label at the left (after the check mark's room
// when `indent` is set) and the keys at the right.
Item {
    id: row

    property string text
    property string keys
    property bool active: true
    property real indent: 0
    property font font: Look.body

    implicitWidth: indent + label.implicitWidth + keyText.implicitWidth + 32
    implicitHeight: Math.max(label.implicitHeight, keyText.implicitHeight)

    Text {
        id: label
        x: row.indent
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        font: row.font
        color: row.active ? Look.text : Look.textTertiary
        textFormat: Text.PlainText
    }
    Text {
        id: keyText
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.keys
        font: Look.callout
        color: Look.textTertiary
        textFormat: Text.PlainText
    }
}
