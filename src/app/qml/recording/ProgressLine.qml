import QtQuick
import QtQuick.Layouts
import Ostrel

// Uploaded chunks, the marks so far, the ended silent stretches and the
// outside recorder's state, each only when there is something to say.
RowLayout {
    id: line

    required property RecordingView view

    spacing: Look.space12

    Text {
        objectName: "chunksText"
        visible: text.length > 0
        text: line.view.chunksText
        font: Look.caption
        color: Look.textSecondary
        textFormat: Text.PlainText
    }
    Text {
        objectName: "marksText"
        visible: text.length > 0
        Layout.maximumWidth: 420
        text: line.view.marksText
        font: Look.caption
        color: Look.textSecondary
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
    }
    Text {
        id: gaps
        objectName: "gapsText"
        visible: text.length > 0
        text: line.view.gapsText
        font: Look.caption
        color: Look.caution
        textFormat: Text.PlainText

        HoverHandler {
            id: gapsHover
        }
        HoverHelp {
            visible: gapsHover.hovered
            text: RecordingKit.gapsHelp()
        }
    }
    Item {
        Layout.fillWidth: true
    }
    TiroBadge {}
}
