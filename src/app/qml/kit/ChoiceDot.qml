import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A radio button drawn in the theme's colours, the size of TickBox: off, a
// circle of the background colour with a control edge; on, an accent circle with
// an on-accent dot. The label is `text` in `font`.
RadioButton {
    id: choice

    padding: 0
    topPadding: Look.space3
    bottomPadding: Look.space3
    spacing: Look.space6
    opacity: enabled ? 1 : 0.45

    indicator: Rectangle {
        x: choice.leftPadding
        y: choice.topPadding + (choice.availableHeight - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: 8
        color: choice.checked ? Look.accent : Look.bg
        border.width: choice.checked ? 0 : 1
        border.color: Look.controlEdge
        opacity: choice.down ? Look.pillPressedOpacity : 1

        Rectangle {
            anchors.centerIn: parent
            visible: choice.checked
            width: 6
            height: 6
            radius: 3
            color: Look.onAccent
        }
    }

    contentItem: Text {
        leftPadding: choice.indicator.width + choice.spacing
        text: choice.text
        font: choice.font
        color: Look.text
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }
}
