import QtQuick
import Ostrel

// Whether the outside recorder is closed, open or capturing.
Row {
    id: badge

    property string state: AppModel.window.tiro

    spacing: Look.space6

    Rectangle {
        objectName: "tiroDot"
        width: 8
        height: 8
        radius: Look.radius4
        anchors.verticalCenter: parent.verticalCenter
        color: Look[RecordingKit.tiroColor(badge.state)]
    }
    Text {
        objectName: "tiroText"
        anchors.verticalCenter: parent.verticalCenter
        text: RecordingKit.tiroText(badge.state)
        font: Look.caption
        color: Look.textSecondary
        textFormat: Text.PlainText
    }
}
