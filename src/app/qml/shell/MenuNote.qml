import QtQuick
import Ostrel

// A line of explanation inside a menu; it cannot be chosen.
Text {
    leftPadding: 12
    rightPadding: 12
    topPadding: 2
    bottomPadding: 6
    wrapMode: Text.WordWrap
    font: Look.callout
    color: Look.textSecondary
    textFormat: Text.PlainText
}
