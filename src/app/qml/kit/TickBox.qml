import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A check box drawn in the theme's colours: the style's own box takes the
// palette's base and text colours, which stay light in the dark look. Off: a
// box of the background colour with a control edge that stands out on any
// card; on: an accent box with an on-accent tick; pressed or disabled it
// fades. The label is `text` in `font`.
CheckBox {
    id: box

    padding: 0
    spacing: Look.space6
    opacity: enabled ? 1 : 0.45

    indicator: Rectangle {
        x: box.leftPadding
        y: box.topPadding + (box.availableHeight - height) / 2
        implicitWidth: 16
        implicitHeight: 16
        radius: Look.radius4
        color: box.checked ? Look.accent : Look.bg
        border.width: box.checked ? 0 : 1
        border.color: Look.controlEdge
        opacity: box.down ? Look.pillPressedOpacity : 1

        CheckMark {
            visible: box.checked
            color: Look.onAccent
        }
    }

    contentItem: Text {
        leftPadding: box.indicator.width + box.spacing
        text: box.text
        font: box.font
        color: Look.text
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }
}
