pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// Renames the speaker of a segment: everywhere, from this line on, or for this
// line only. `segment`: idx; `current`: the speaker's shown name.
SheetFrame {
    id: sheet

    property var segment: ({})
    property string current
    property string scope: "all"

    signal rename(int idx, string name, string scope)

    primaryEnabled: SheetRules.nameEnabled(name.text)
    onPrimaryRequested: sheet.rename(sheet.segment.idx, name.text, sheet.scope)
    Component.onCompleted: name.text = sheet.current

    SheetTitle {
        text: LangText.t("말한 사람 이름 바꾸기", "Rename speaker")
    }
    SheetField {
        id: name

        objectName: "speakerName"
        focus: true
        placeholderText: LangText.t("이름", "Name")
    }
    Column {
        width: parent.width
        spacing: Look.space2

        Text {
            text: LangText.t("어디까지", "Apply to")
            font: Look.body
            color: Look.text
            textFormat: Text.PlainText
        }
        Repeater {
            model: ["all", "from", "segment"]

            ChoiceDot {
                id: option

                required property string modelData

                objectName: "scope-" + option.modelData
                checked: sheet.scope === option.modelData
                text: LangText.follow(SheetRules.scopeText(option.modelData, sheet.current))
                font: Look.body
                onToggled: sheet.scope = option.modelData
            }
        }
    }
    SheetNote {
        text: LangText.t("문서에 적힌 이름도 함께 바뀝니다.", "Names in the document change too.")
    }
    SheetButtons {
        width: parent.width
        saveLabel: LangText.t("저장", "Save")
        disabled: !sheet.primaryEnabled
        onSave: sheet.primaryRequested()
        onCancel: sheet.closeRequested()
    }
}
