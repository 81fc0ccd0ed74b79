import QtQuick
import Ostrel

// One source's input level as a labelled bar. Only the fill's width follows
// the level, so a new level redraws the bar without laying anything out again.
Row {
    id: levelBar

    property string label
    property real level: 0

    spacing: Look.space6

    Text {
        width: 90 // fits "Computer audio" and "컴퓨터 소리"
        anchors.verticalCenter: parent.verticalCenter
        text: levelBar.label
        font: Look.caption
        color: Look.textSecondary
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    Rectangle {
        objectName: "levelTrack"
        width: 120
        height: 6
        radius: 3
        anchors.verticalCenter: parent.verticalCenter
        color: Look.sunken

        Rectangle {
            objectName: "levelFill"
            width: RecordingKit.levelWidth(levelBar.level, parent.width)
            height: parent.height
            radius: 3
            color: Look.accent
        }
    }
}
