import QtQuick
import Ostrel

// A line of explanation inside a menu; it cannot be chosen.
Text {
    // As wide as the menu, so that it wraps there.
    width: ListView.view ? ListView.view.width : implicitWidth
    leftPadding: 12
    rightPadding: 12
    topPadding: 2
    bottomPadding: 6
    wrapMode: Text.WordWrap
    font: Look.callout
    color: Look.textSecondary
    textFormat: Text.PlainText
}
