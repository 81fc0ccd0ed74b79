pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// One document item in a window: its text (or its table cells), and for to-dos
// the owner and the due date; "Delete this item" needs no confirmation.
// `item`: id, text, owner, due, cells; `sectionType` and `columns` of the
// section that holds it. Save waits for a valid due date only where the due
// field is shown; what did not change is left out by the model.
SheetFrame {
    id: sheet

    property var item: ({})
    property string sectionType
    property var columns: []
    readonly property var startCells: sheet.item.cells || []
    readonly property bool isAction: sectionType === "action"
    readonly property bool showsCells: SheetRules.itemShowsCells(sectionType, startCells.length)

    // The cells as typed, read from their fields.
    function cells() {
        const out = []
        for (let i = 0; i < cellRepeater.count; ++i)
            out.push(cellRepeater.itemAt(i).text)
        return out
    }

    signal saveItem(string itemId, string text, var owner, var due, var cells)
    signal deleteItem(string itemId)

    primaryEnabled: SheetRules.itemSaveEnabled(sheet.sectionType, due.text)
    onPrimaryRequested: {
        if (!SheetRules.itemChanged(sheet.item, sheet.sectionType, area.text, owner.text, due.text, sheet.cells())) {
            sheet.closeRequested()
            return
        }
        sheet.saveItem(sheet.item.id, area.text, sheet.isAction ? owner.text : undefined,
                       sheet.isAction ? due.text : undefined, sheet.showsCells ? sheet.cells() : undefined)
    }
    Component.onCompleted: {
        area.text = sheet.item.text || ""
        owner.text = sheet.item.owner || ""
        due.text = sheet.item.due || ""
    }

    SheetTitle {
        text: LangText.t("항목 고치기", "Edit item")
    }
    Column {
        width: parent.width
        spacing: Look.space8
        visible: sheet.showsCells

        Repeater {
            id: cellRepeater

            model: sheet.showsCells ? sheet.startCells.length : 0

            Column {
                id: cellBox

                required property int index
                readonly property alias text: cellField.text

                width: parent.width
                spacing: Look.space2

                Text {
                    text: LangText.follow(SheetRules.cellLabel(sheet.columns, cellBox.index))
                    font: Look.caption
                    color: Look.textSecondary
                    textFormat: Text.PlainText
                }
                TextArea {
                    id: cellField

                    objectName: "cell" + cellBox.index
                    width: parent.width
                    height: Math.min(implicitHeight, 5 * font.pixelSize * 1.4 + 12)
                    text: sheet.startCells[cellBox.index]
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    font: Look.body
                    color: Look.text
                    padding: Look.space6
                    background: Rectangle {
                        radius: Look.radius6
                        color: Look.bg
                        border.width: 1
                        border.color: Look.outline
                    }
                }
            }
        }
    }
    SheetArea {
        id: area

        objectName: "itemText"
        visible: !sheet.showsCells
        height: 110
        focus: true
    }
    SheetField {
        id: owner

        objectName: "itemOwner"
        visible: sheet.isAction
        placeholderText: LangText.t("담당자(비우면 미정)", "Owner (blank = TBD)")
    }
    SheetField {
        id: due

        objectName: "itemDue"
        visible: sheet.isAction
        placeholderText: LangText.t("기한(예: 2026-12-31, 비우면 미정)", "Due (e.g. 2026-12-31, blank = TBD)")
    }
    SheetNote {
        text: LangText.t("고친 항목은 잠겨서, 문서를 다시 만들어도 바뀌지 않습니다.",
                          "Edited items are locked and stay when the document is remade.")
    }
    Item {
        width: parent.width
        height: Math.max(deleteButton.implicitHeight, buttons.implicitHeight)

        PillButton {
            id: deleteButton

            objectName: "itemDelete"
            anchors.verticalCenter: parent.verticalCenter
            destructive: true
            text: LangText.t("이 항목 지우기", "Delete this item")
            onClicked: sheet.deleteItem(sheet.item.id)
        }
        SheetButtons {
            id: buttons

            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            saveLabel: LangText.t("저장", "Save")
            disabled: !sheet.primaryEnabled
            onSave: sheet.primaryRequested()
            onCancel: sheet.closeRequested()
        }
    }
}
