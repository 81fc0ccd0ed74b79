pragma ComponentBehavior: Bound
import QtQuick
import Ostrel

// A stretch in which an input delivered no sound, shown where it happened.
Item {
    id: row

    required property var gap // {symbol, time, line}

    implicitHeight: box.height + 20

    Rectangle {
        id: box
        y: 10
        width: row.width
        height: content.implicitHeight + 16
        radius: Look.radius6
        color: Look.cautionSoft

        Row {
            id: content
            x: 10
            y: 8
            width: box.width - 20
            spacing: Look.space8
            Symbol {
                name: row.gap.symbol
                tint: Look.caution
                size: 14
            }
            Column {
                spacing: Look.space2
                width: content.width - 22
                Text {
                    objectName: "gapTime"
                    text: row.gap.time
                    font: Look.caption
                    color: Look.caution
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: row.gap.line
                    font: Look.callout
                    color: Look.caution
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
