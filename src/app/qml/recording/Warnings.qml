pragma ComponentBehavior: Bound
import QtQuick
import Ostrel

// The sources that have not delivered any sound after the first 10 seconds.
Column {
    id: warnings

    required property RecordingView view

    spacing: 6
    leftPadding: 40
    rightPadding: 40

    Repeater {
        model: warnings.view.warnings
        delegate: Text {
            required property string modelData
            objectName: "warning"
            width: Math.min(940, warnings.width) - 80
            text: modelData
            font: Look.caption
            color: Look.caution
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
