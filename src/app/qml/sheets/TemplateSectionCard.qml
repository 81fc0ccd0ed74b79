pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// One section of the template editor, by its position: a card stays where it
// is when sections move, and shows whichever section is now at its index.
Rectangle {
    id: card

    required property int index
    property TemplateSheetState manager
    readonly property var section: manager.sections[index] || ({})
    readonly property string type: section.type || ""

    implicitHeight: column.implicitHeight + 20
    radius: Look.radius14
    color: Look.surface
    border.width: 1
    border.color: Look.outline

    Column {
        id: column

        x: 10
        y: 10
        width: card.width - 20
        spacing: Look.space6

        Row {
            width: parent.width
            spacing: Look.space6

            TemplateLineField {
                id: titleField

                objectName: "sectionTitle" + card.index
                width: parent.width - typePicker.width - 3 * 26 - 4 * 6
                placeholderText: LangText.t("섹션 제목", "Section title")
                shown: card.section.title || ""
                onEdited: text => card.manager.setTitle(card.index, text)
            }
            LookComboBox {
                id: typePicker

                objectName: "sectionType" + card.index
                width: 140
                model: LangText.follow(card.manager.typeLabels())
                textRole: "label"
                valueRole: "type"
                currentIndex: LangText.follow(card.manager.typeIndex(card.type))
                displayText: currentIndex >= 0 ? currentText : ""
                // As tall as the title beside it.
                height: titleField.height
                leftPadding: Look.space8
                onActivated: index => card.manager.setType(card.index, typePicker.model[index].type)
            }
            SymbolButton {
                objectName: "sectionUp" + card.index
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                symbol: "arrow.up"
                enabled: card.index > 0
                opacity: enabled ? 1 : 0.35
                onClicked: card.manager.move(card.index, -1)
            }
            SymbolButton {
                objectName: "sectionDown" + card.index
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                symbol: "arrow.down"
                enabled: card.index < card.manager.sectionCount - 1
                opacity: enabled ? 1 : 0.35
                onClicked: card.manager.move(card.index, +1)
            }
            SymbolButton {
                objectName: "sectionRemove" + card.index
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                symbol: "trash"
                enabled: card.manager.sectionCount >= 2
                opacity: enabled ? 1 : 0.35
                onClicked: card.manager.removeSection(card.index)
            }
        }
        TemplateTextBox {
            objectName: "sectionInstruction" + card.index
            width: parent.width
            minLines: 1
            maxLines: 3
            placeholderText: LangText.t("이 섹션에 무엇을 적을지(선택)", "What to write in this section (optional)")
            shown: card.section.instruction || ""
            onEdited: text => card.manager.setInstruction(card.index, text)
        }
        TemplateLineField {
            objectName: "sectionColumns" + card.index
            visible: card.type === "table"
            placeholderText: LangText.t("표의 칸 이름을 쉼표로 나눠 2~5개(예: 주제, 내용, 담당)",
                                         "2–5 column names separated by commas (e.g. Topic, Details, Owner)")
            shown: card.section.columnsText || ""
            onEdited: text => card.manager.setColumns(card.index, text)
        }
        TemplateTextBox {
            objectName: "sectionQuestions" + card.index
            width: parent.width
            visible: card.type === "qa"
            minLines: 2
            maxLines: 8
            placeholderText: LangText.t("준비한 질문을 한 줄에 하나씩(선택, %1개까지). 대화에서 답을 찾아 적습니다",
                                         "Prepared questions, one per line (optional, up to %1). Answers are found in the conversation")
                             .arg(SheetRules.maxQuestions)
            shown: card.section.questionsText || ""
            onEdited: text => card.manager.setQuestions(card.index, text)
        }
        AbstractButton {
            id: disclosure

            objectName: "sectionExampleToggle" + card.index
            checkable: true
            implicitWidth: contentItem.implicitWidth
            implicitHeight: contentItem.implicitHeight + 4

            contentItem: Row {
                spacing: Look.space4

                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.down"
                    size: 12
                    rotation: disclosure.checked ? 0 : -90
                }
                Text {
                    objectName: "sectionExampleLabel" + card.index
                    text: LangText.follow(card.manager.exampleLabel(card.section.example || ""))
                    font: Look.callout
                    color: disclosure.enabled ? Look.text : Look.textTertiary
                    textFormat: Text.PlainText
                }
            }
        }
        TemplateTextBox {
            id: example

            objectName: "sectionExample" + card.index
            width: parent.width
            visible: disclosure.checked
            minLines: 3
            maxLines: 10
            placeholderText: LangText.t("이런 모양으로 써 달라고 완성된 글을 붙여 넣습니다. 모양과 말투만 따르고, 내용은 녹음에서만 가져옵니다",
                                         "Paste a finished example of how it should look. Only its format and tone are followed; content comes from the recording only")
            shown: card.section.example || ""
            onEdited: text => {
                const kept = card.manager.setExample(card.index, text)
                if (kept !== text)
                    example.field.text = kept
            }
        }
    }
}
