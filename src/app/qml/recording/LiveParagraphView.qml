import QtQuick
import Ostrel

// qmllint disable unqualified
// Unbound on purpose: Qt 6.4 refuses to make a bound component in a list's
// delegate ("Cannot instantiate bound component outside its creation
// context"), so the loaded badge and translation reach the paragraph's id the
// unbound way.

// One live paragraph: its start time and re-transcription badge, its text,
// and its translation when a target is set and one exists.
Column {
    id: paragraph

    property real startMs
    property string text
    property int refine: 0
    property string liveText
    property bool dim: false
    property string language
    property string translation
    property int translationState: -1

    readonly property string badge: RecordingKit.refineBadge(refine, liveText)

    spacing: Look.space4

    Row {
        spacing: Look.space8
        Text {
            text: RecordingKit.clock(paragraph.startMs)
            font: Look.caption
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
        // Most paragraphs carry no badge: it is made only when there is one,
        // so a new row builds no more than it shows.
        Loader {
            objectName: "refineBadge"
            active: paragraph.badge.length > 0
            visible: active
            sourceComponent: Row {
                spacing: Look.space3
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: RecordingKit.refineSymbol(paragraph.refine)
                    tint: paragraph.refine === 2 ? Look.accent : Look.textSecondary
                    size: 11
                }
                Text {
                    text: paragraph.badge
                    font: Look.caption2
                    color: paragraph.refine === 2 ? Look.accent : Look.textSecondary
                    textFormat: Text.PlainText

                    HoverHandler {
                        id: badgeHover
                    }
                    HoverHelp {
                        visible: badgeHover.hovered && paragraph.liveText.length > 0
                        text: RecordingKit.refineHelp(paragraph.liveText)
                    }
                }
            }
        }
    }
    TextEdit {
        objectName: "paragraphText"
        width: paragraph.width
        readOnly: true
        selectByMouse: true
        text: paragraph.text
        font: Look.reading
        color: paragraph.dim ? Look.textSecondary : Look.text
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
    }
    Item {
        visible: translationLine.active
        width: 1
        height: 2
    }
    // Made only while a translation is asked for.
    Loader {
        id: translationLine
        active: paragraph.language.length > 0 && paragraph.translationState >= 0
        visible: active
        width: paragraph.width
        sourceComponent: TranslationLine {
            objectName: "translationLine"
            width: paragraph.width
            language: paragraph.language
            state: Math.max(0, paragraph.translationState)
            text: paragraph.translation
        }
    }
}
