import QtQuick
import Ostrel

// A section header of the template list.
Text {
    leftPadding: 12
    topPadding: 10
    bottomPadding: 4
    font: Look.captionStrong
    color: Look.textSecondary
    textFormat: Text.PlainText
}
