pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Ostrel

// The template editor pane: name, kind (only before the first save), context
// and up to twelve section cards, and the bottom row with delete (after a
// confirmation), the validity hint and save. A built-in template is read-only
// with "Copy to My templates". Fields show the working copy; the columns field
// keeps the text as typed while it has the focus, so the stored pieces never
// rewrite it mid-typing.
Item {
    id: editor

    property TemplateSheetState manager

    Keys.onReturnPressed: event => {
        if (saveButton.visible && saveButton.enabled)
            editor.manager.save()
        event.accepted = true
    }

    ScrollView {
        id: scroll

        width: parent.width
        height: parent.height - bottomRow.height - 1
        clip: true
        contentWidth: availableWidth
        ScrollBar.vertical: LookScrollBar {
            objectName: "templateFormBar"
            parent: scroll
            x: scroll.width - width
            y: scroll.topPadding
            height: scroll.availableHeight
        }

        Column {
            id: form

            x: 18
            y: 18
            width: scroll.availableWidth - 36
            spacing: Look.space14
            enabled: !editor.manager.builtin

            Text {
                width: parent.width
                visible: editor.manager.builtin
                text: LangText.t("기본 양식은 고칠 수 없습니다. 복사해서 내 양식으로 만들어 고치세요.",
                                  "Built-in templates can't be edited. Copy one to My templates to edit it.")
                font: Look.callout
                color: Look.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Row {
                width: parent.width
                spacing: Look.space8

                SheetField {
                    objectName: "templateName"
                    width: parent.width - kindPicker.width - 8
                    placeholderText: LangText.t("양식 이름", "Template name")
                    text: editor.manager.name
                    onTextEdited: editor.manager.setName(text)
                }
                Row {
                    id: kindPicker

                    // Each segment as wide as the longest label in either language.
                    readonly property real segmentWidth:
                        editor.manager.kindSegmentWidth(Look.pillFont(true), Look.pillPadding(Look.Outline, true))

                    objectName: "templateKind"
                    width: 2 * segmentWidth
                    enabled: !editor.manager.hasId

                    Repeater {
                        model: ["meeting", "lecture"]

                        PillButton {
                            id: kindButton

                            required property string modelData

                            objectName: "kind-" + kindButton.modelData
                            width: kindPicker.segmentWidth
                            small: true
                            kind: editor.manager.kind === kindButton.modelData ? Look.Filled : Look.Outline
                            text: LangText.follow(editor.manager.kindLabel(kindButton.modelData))
                            onClicked: editor.manager.setKind(kindButton.modelData)
                        }
                    }
                }
            }
            TemplateTextBox {
                objectName: "templateContext"
                width: parent.width
                minLines: 2
                maxLines: 4
                placeholderText: LangText.t("어떤 자리의 기록인지, 누가 읽는지(선택)",
                                             "What kind of session this is and who reads it (optional)")
                shown: editor.manager.context
                onEdited: text => editor.manager.setContext(text)
            }
            Text {
                text: LangText.t("섹션", "Sections")
                font: Look.subheading
                color: Look.text
                textFormat: Text.PlainText
            }
            Repeater {
                model: editor.manager.sectionCount

                TemplateSectionCard {
                    width: form.width
                    manager: editor.manager
                }
            }
            PillButton {
                objectName: "templateAddSection"
                enabled: editor.manager.canAdd
                text: LangText.t("섹션 더하기", "Add section")
                onClicked: editor.manager.addSection()
            }
            Item { width: 1; height: 4 }
        }
    }
    Rectangle {
        y: scroll.height
        width: parent.width
        height: 1
        color: Look.outline
    }
    Item {
        id: bottomRow

        anchors.bottom: parent.bottom
        width: parent.width
        height: Math.max(saveButton.implicitHeight, copyButton.implicitHeight) + 24

        PillButton {
            id: copyButton

            objectName: "templateCopy"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: editor.manager.builtin
            text: LangText.t("복사해서 내 양식 만들기", "Copy to My templates")
            onClicked: editor.manager.copyToMine()
        }
        PillButton {
            objectName: "templateDelete"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            visible: !editor.manager.builtin && editor.manager.hasId
            destructive: true
            text: LangText.t("이 양식 지우기", "Delete this template")
            onClicked: confirmDelete.open()
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: Look.space12
            anchors.verticalCenter: parent.verticalCenter
            spacing: Look.space8
            visible: !editor.manager.builtin

            Text {
                objectName: "templateHint"
                anchors.verticalCenter: parent.verticalCenter
                visible: !editor.manager.valid
                text: LangText.t("이름과 섹션 제목을 채워 주세요(표는 칸 2~5개).",
                                  "Fill in the name and section titles (tables need 2–5 columns).")
                font: Look.caption
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
            PillButton {
                id: saveButton

                objectName: "templateSave"
                kind: Look.Filled
                enabled: editor.manager.valid && !editor.manager.saving
                text: editor.manager.hasId ? LangText.t("저장", "Save") : LangText.t("양식 만들기", "Create template")
                onClicked: editor.manager.save()
            }
        }
    }

    Popup {
        id: confirmDelete

        objectName: "templateConfirmDelete"
        parent: editor
        anchors.centerIn: parent
        modal: true
        T.Overlay.modal: Veil {}
        padding: Look.space18
        background: Rectangle {
            radius: Look.radius12
            color: Look.surface
            border.width: 1
            border.color: Look.outline
        }

        Column {
            spacing: Look.space12

            Text {
                width: 300
                text: LangText.t("'" + editor.manager.name + "' 양식을 지울까요?",
                                  "Delete the template '" + editor.manager.name + "'?")
                font: Look.subheading
                color: Look.text
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Row {
                anchors.right: parent.right
                spacing: Look.space8

                PillButton {
                    objectName: "templateDeleteCancel"
                    text: LangText.t("취소", "Cancel")
                    onClicked: confirmDelete.close()
                }
                PillButton {
                    objectName: "templateDeleteConfirm"
                    kind: Look.Filled
                    destructive: true
                    text: LangText.t("지우기", "Delete")
                    onClicked: {
                        confirmDelete.close()
                        editor.manager.deleteTemplate()
                    }
                }
            }
        }
    }
}
