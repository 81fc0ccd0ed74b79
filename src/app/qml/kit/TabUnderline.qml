import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A tab title with its underline. `disabled` only dims the title: a click
// still reaches `clicked`, and the owner decides what it does.
AbstractButton {
    id: tab

    property bool selected: false
    property bool disabled: false

    readonly property color titleColor: disabled ? Qt.rgba(Look.textTertiary.r, Look.textTertiary.g,
                                                           Look.textTertiary.b, 0.6)
                                                 : selected ? Look.text : Look.textTertiary

    padding: 0
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight

    contentItem: Column {
        spacing: Look.space6
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: tab.text
            font: Look.font(14, tab.selected ? Font.DemiBold : Font.Normal)
            color: tab.titleColor
            textFormat: Text.PlainText
        }
        Rectangle {
            objectName: "underline"
            width: parent.width
            height: 2
            color: tab.selected ? Look.text : "transparent"
        }
    }
}
