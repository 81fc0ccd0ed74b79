pragma ComponentBehavior: Bound
import QtQuick
import Ostrel

// The sources that have not delivered any sound after the first 10 seconds.
Column {
    id: warnings

    required property RecordingView view

    spacing: Look.space6
    leftPadding: Look.pageMargin
    rightPadding: Look.pageMargin

    Repeater {
        model: warnings.view.warnings
        delegate: Text {
            required property string modelData
            objectName: "warning"
            width: Look.readingColumnIn(warnings.width)
            text: modelData
            font: Look.caption
            color: Look.caution
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
