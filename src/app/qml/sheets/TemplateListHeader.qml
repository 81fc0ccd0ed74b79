import QtQuick
import Ostrel

// A section header of the template list.
Text {
    leftPadding: Look.space12
    topPadding: Look.space10
    bottomPadding: Look.space4
    font: Look.captionStrong
    color: Look.textSecondary
    textFormat: Text.PlainText
}
