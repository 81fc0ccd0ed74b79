import QtQuick
import Ostrel

// Remaking the open note's document with another template, after the server's
// preview: `template` (id, displayName) and `preview` (kept, dropped: -1 when
// absent; isCurrent).
SheetFrame {
    id: sheet

    property var template: ({})
    property var preview: ({})
    readonly property int kept: sheet.preview.kept === undefined ? -1 : sheet.preview.kept
    readonly property int dropped: sheet.preview.dropped === undefined ? -1 : sheet.preview.dropped

    signal remake(string templateId)

    primaryEnabled: true
    onPrimaryRequested: sheet.remake(sheet.template.id)

    SheetTitle {
        text: LangText.follow(SheetRules.regenerateTitle(sheet.template.displayName || ""))
    }
    Text {
        width: parent.width
        text: LangText.follow(SheetRules.regenerateExplanation(sheet.preview.isCurrent === true))
        font: Look.body
        color: Look.text
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Text {
        objectName: "editedItems"
        width: parent.width
        visible: text.length > 0
        text: LangText.follow(SheetRules.editedItemsLine(sheet.kept, sheet.dropped))
        font: Look.body
        color: SheetRules.editedItemsCaution(sheet.dropped) ? Look.caution : Look.textTertiary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    SheetNote {
        text: LangText.t("1분쯤 걸립니다.", "Takes about a minute.")
    }
    SheetButtons {
        width: parent.width
        saveLabel: LangText.t("다시 만들기", "Remake")
        onSave: sheet.primaryRequested()
        onCancel: sheet.closeRequested()
    }
}
