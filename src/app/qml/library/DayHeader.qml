import QtQuick
import Ostrel

// The header of one day group (or of the waiting section): its text over a
// divider, with room above.
Column {
    id: header

    property string text

    topPadding: Look.space18
    spacing: Look.space6

    Text {
        text: header.text
        font: Look.caption
        color: Look.textSecondary
        textFormat: Text.PlainText
    }
    Rectangle {
        width: header.width
        height: 1
        color: Look.outline
    }
}
