import QtQuick
import Ostrel

// The text of a Chip, in the chip's type.
Text {
    font: Look.font(12, Font.Normal)
    color: Look.text
    textFormat: Text.PlainText
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
}
