import QtQuick
import Ostrel

// A line of explanation inside a menu; it cannot be chosen.
Text {
    // As wide as the menu, so that it wraps there.
    width: ListView.view ? ListView.view.width : implicitWidth
    leftPadding: Look.space12
    rightPadding: Look.space12
    topPadding: Look.space2
    bottomPadding: Look.space6
    wrapMode: Text.WordWrap
    font: Look.callout
    color: Look.textSecondary
    textFormat: Text.PlainText
}
