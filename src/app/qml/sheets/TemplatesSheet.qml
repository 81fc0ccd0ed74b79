import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The template manager: built-in and own templates on the left, the editor of
// the picked one on the right (a fresh editor for every pick), "New template"
// and Close (Esc, through the host). `templates` is a template list (the
// model's own unless given);
// `noteKind` and `documentTemplateId` describe the open note, empty when none.
SheetPage {
    id: sheet

    property var templates: null
    property string noteKind
    property string documentTemplateId
    readonly property alias manager: manager

    TemplateSheetState {
        id: manager
        model: AppModel

        Component.onCompleted: {
            if (sheet.templates !== null)
                manager.source = sheet.templates
        }
    }

    Component.onCompleted: {
        manager.preselect(sheet.documentTemplateId)
        revealLater.restart()
    }

    // Once the rows of a new pick are laid out.
    Timer {
        id: revealLater

        interval: 0
        onTriggered: sheet.revealPicked()
    }

    // Scrolls the list just enough to show the picked template's row, so the
    // open template is always seen in the list, also among many.
    function revealPicked() {
        const rows = [builtinRepeater, ownRepeater]
        for (const repeater of rows) {
            for (let i = 0; i < repeater.count; ++i) {
                const row = repeater.itemAt(i) as TemplateListRow
                if (row === null || !row.selected)
                    continue
                const flick = listScroll.contentItem as Flickable
                const top = row.mapToItem(listColumn, 0, 0).y
                if (top < flick.contentY)
                    flick.contentY = top
                else if (top + row.height > flick.contentY + flick.height)
                    flick.contentY = top + row.height - flick.height
                return
            }
        }
    }

    Connections {
        target: manager
        function onEditorChanged() {
            revealLater.restart()
        }
    }

    Row {
        anchors.fill: parent

        Column {
            id: templateColumn

            width: 240
            height: parent.height

            ScrollView {
                id: listScroll

                objectName: "templateList"
                width: parent.width
                height: parent.height - divider.height - bottom.height
                clip: true
                contentWidth: availableWidth

                // The rows are made by Repeaters in the sheet's own scope and read its ids.
                // qmllint disable unqualified
                Column {
                    id: listColumn

                    width: templateColumn.width

                    TemplateListHeader { text: LangText.t("기본 양식", "Built-in templates") }
                    Repeater {
                        id: builtinRepeater

                        model: manager.builtinRows

                        TemplateListRow {
                            id: builtinRow
                            width: templateColumn.width
                            selected: manager.pickedId === builtinRow.templateId
                            onPicked: id => manager.pick(id)
                        }
                    }
                    TemplateListHeader { text: LangText.t("내 양식", "My templates") }
                    Repeater {
                        id: ownRepeater

                        model: manager.myRows

                        TemplateListRow {
                            id: ownRow
                            width: templateColumn.width
                            selected: manager.pickedId === ownRow.templateId
                            onPicked: id => manager.pick(id)
                        }
                    }
                }
            }
            // qmllint enable unqualified
            Rectangle {
                id: divider

                width: parent.width
                height: 1
                color: Look.outline
            }
            Item {
                id: bottom

                width: parent.width
                height: newButton.implicitHeight + 20

                PillButton {
                    id: newButton

                    objectName: "templatesNew"
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    text: LangText.t("새 양식", "New template")
                    onClicked: manager.newTemplate(sheet.noteKind)
                }
                PillButton {
                    objectName: "templatesClose"
                    anchors.right: parent.right
                    anchors.rightMargin: Look.space10
                    anchors.verticalCenter: parent.verticalCenter
                    text: LangText.t("닫기", "Close")
                    onClicked: sheet.closeRequested()
                }
            }
        }
        Rectangle {
            width: 1
            height: parent.height
            color: Look.outline
        }
        Item {
            width: parent.width - templateColumn.width - 1
            height: parent.height

            Text {
                anchors.centerIn: parent
                visible: !manager.hasPicked
                text: LangText.t("왼쪽에서 양식을 고르거나 새 양식을 만드세요.", "Pick a template on the left or make a new one.")
                font: Look.body
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
            Loader {
                id: editor

                // Built again for every pick, so its fields start from the new copy.
                property int builtFor: manager.editorKey

                anchors.fill: parent
                active: manager.hasPicked
                // The editor is made here, outside the sheet's own scope, so it reads
                // the manager through the sheet's id.
                // qmllint disable unqualified
                sourceComponent: TemplateEditor { manager: sheet.manager }
                // qmllint enable unqualified
                onBuiltForChanged: {
                    editor.active = false
                    editor.active = Qt.binding(() => manager.hasPicked)
                }
            }
        }
    }
}
