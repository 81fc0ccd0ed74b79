import QtQuick
import Ostrel

// The last words of the live text and the latest translation, anchored to
// the bottom-left so the newest words stay in view. It only ever lays out
// the cut text Captions gives it, never the whole live text.
Rectangle {
    id: caption

    color: Look.bg
    implicitWidth: 520
    implicitHeight: 180

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: Look.space14
        spacing: Look.space6

        Item {
            width: parent.width
            height: Math.min(main.implicitHeight,
                             caption.height - 28 - (translation.visible ? translation.height + 6 : 0))
            clip: true

            Text {
                id: main
                objectName: "captionMain"
                anchors.bottom: parent.bottom
                width: parent.width
                text: Captions.mainText
                font: Captions.placeholder ? Look.body : Look.font(18, Font.Medium)
                color: Captions.placeholder ? Look.textSecondary : Look.text
                lineHeight: Captions.placeholder ? 1 : 1.15
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
        Row {
            id: translation
            objectName: "captionTranslation"
            visible: Captions.translationText.length > 0
            width: parent.width
            spacing: Look.space8

            Rectangle {
                width: tag.implicitWidth + 12
                height: tag.implicitHeight + 3
                radius: Look.radius6
                color: Look.sunken
                Text {
                    id: tag
                    anchors.centerIn: parent
                    text: Captions.translationTag
                    font: Look.caption2
                    color: Look.textSecondary
                    textFormat: Text.PlainText
                }
            }
            Text {
                id: translationLine
                objectName: "captionTranslationText"
                width: parent.width - tag.implicitWidth - 20
                text: RecordingKit.captionTranslationCut(Captions.translationText, translationLine.font,
                                                         translationLine.width)
                font: Look.textFont(AppModel.live.translationTarget, 15, Font.Normal)
                color: Look.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }
}
