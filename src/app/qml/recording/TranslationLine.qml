import QtQuick
import Ostrel

// The translation under a live paragraph: the language tag, then the text or
// what stands in for it.
Row {
    id: line

    property string language
    property int state: 0
    property string text

    spacing: Look.space8

    Rectangle {
        width: tag.implicitWidth + 12
        height: tag.implicitHeight + 3
        radius: Look.radius6
        color: Look.sunken

        Text {
            id: tag
            anchors.centerIn: parent
            text: RecordingKit.languageName(line.language)
            font: Look.caption2
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
    }
    TextEdit {
        objectName: "translationText"
        width: line.width - tag.implicitWidth - 20
        readOnly: true
        selectByMouse: true
        text: RecordingKit.translationText(line.state, line.text)
        font: line.text.length > 0 ? Look.textFont(line.language, Look.reading.pixelSize, Look.reading.weight) : Look.callout
        color: RecordingKit.translationSettled(line.state, line.text) ? Look.textSecondary : Look.textTertiary
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
    }
}
