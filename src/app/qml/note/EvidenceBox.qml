pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// The transcript lines behind an item, with play, show and hide buttons.
Rectangle {
    id: box

    property bool hasEvidence: false
    property var lines: []
    property string quote: ""
    property real topPadding: 0
    readonly property real linesHeightCap: 480

    signal play
    signal showSource
    signal hide

    implicitHeight: inner.implicitHeight + 20
    radius: Look.radius14
    color: Look.surface
    border.width: 1
    border.color: Look.outline

    Column {
        id: inner
        x: 10
        y: 10
        width: box.width - 20
        spacing: Look.space6

        Text {
            visible: !box.hasEvidence
            text: LangStore.t("이 항목에는 근거 구간이 없습니다.", "This item has no source passage.")
            font: Look.caption
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
        Text {
            objectName: "evidenceQuote"
            visible: box.hasEvidence && box.quote.length > 0
            width: parent.width
            text: box.quote
            font: Look.callout
            color: Look.text
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        // The lines as a list that makes only the lines in view: an item may
        // cite thousands (the summary of a long lecture). Up to a screenful
        // the box is as tall as its lines; past that the lines scroll inside it.
        ListView {
            id: lineList
            objectName: "evidenceLines"
            visible: lineList.count > 0
            width: parent.width
            height: Math.min(lineList.contentHeight, box.linesHeightCap)
            interactive: lineList.contentHeight > box.linesHeightCap
            clip: lineList.interactive
            boundsBehavior: Flickable.StopAtBounds
            spacing: Look.space6
            model: box.hasEvidence ? box.lines : []
            ScrollBar.vertical: LookScrollBar {
                visible: lineList.interactive
            }
            delegate: RowLayout {
                id: line
                required property var modelData
                width: lineList.width
                spacing: Look.space8
                Text {
                    Layout.alignment: Qt.AlignTop
                    text: line.modelData.time
                    font.family: Look.caption.family
                    font.pixelSize: Look.caption.pixelSize
                    font.weight: Look.caption.weight
                    color: Look.textSecondary
                    textFormat: Text.PlainText
                }
                TextEdit {
                    objectName: "evidenceLine"
                    Layout.fillWidth: true
                    text: line.modelData.text
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font: Look.callout
                    color: Look.text
                    selectionColor: Look.sunken
                    selectedTextColor: Look.text
                }
            }
        }
        RowLayout {
            visible: box.hasEvidence
            width: parent.width
            spacing: Look.space14
            PillButton {
                objectName: "evidencePlay"
                kind: Look.Quiet
                small: true
                text: LangStore.t("여기부터 듣기", "Play from here")
                onClicked: box.play()
            }
            PillButton {
                objectName: "evidenceShow"
                kind: Look.Quiet
                small: true
                text: LangStore.t("원본에서 보기", "Show in Source")
                onClicked: box.showSource()
            }
            Item { Layout.fillWidth: true }
            PillButton {
                objectName: "evidenceHide"
                kind: Look.Quiet
                small: true
                text: LangStore.t("근거 접기", "Hide source")
                onClicked: box.hide()
            }
        }
    }
}
