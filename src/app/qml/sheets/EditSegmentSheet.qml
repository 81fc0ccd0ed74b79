import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// One transcript segment's text in a window; "Play from here" leaves it open.
// `segment`: idx, startMs, text and, when it was corrected, original.
SheetFrame {
    id: sheet

    property var segment: ({})

    signal saveText(int idx, string text)
    signal play(real fromMs)

    primaryEnabled: true
    onPrimaryRequested: sheet.saveText(sheet.segment.idx, area.text)
    Component.onCompleted: area.text = sheet.segment.text || ""

    SheetTitle {
        text: LangText.t("원문 고치기 · ", "Edit transcript · ") + SheetRules.clock(sheet.segment.startMs || 0)
    }
    SheetArea {
        id: area

        objectName: "segmentText"
        height: 120
        focus: true
    }
    TextEdit {
        width: parent.width
        visible: (sheet.segment.original || "").length > 0
        readOnly: true
        selectByMouse: true
        text: LangText.t("처음 받아 적은 글: ", "Originally transcribed: ") + (sheet.segment.original || "")
        font: Look.caption
        color: Look.textSecondary
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
    }
    Item {
        width: parent.width
        height: Math.max(playButton.implicitHeight, buttons.implicitHeight)

        PillButton {
            id: playButton

            objectName: "segmentPlay"
            anchors.verticalCenter: parent.verticalCenter
            text: LangText.t("여기부터 듣기", "Play from here")
            onClicked: sheet.play(sheet.segment.startMs || 0)
        }
        SheetButtons {
            id: buttons

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            saveLabel: LangText.t("저장", "Save")
            onSave: sheet.primaryRequested()
            onCancel: sheet.closeRequested()
        }
    }
}
