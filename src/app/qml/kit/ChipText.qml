import QtQuick
import Ostrel

// The text of a Chip, in the chip's type; it gives up `cut` of its width,
// with an ellipsis, when the chip is narrower than its content.
Text {
    property real cut: 0

    width: Math.max(0, implicitWidth - cut)
    elide: Text.ElideRight
    font: Look.font(12, Font.Normal)
    color: Look.text
    textFormat: Text.PlainText
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
}
