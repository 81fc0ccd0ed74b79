import QtQuick
import Ostrel

// The context of a recording: attendees, topics, names and terms. The target
// is fixed when the sheet opens (the running recording while no note is open,
// else the open note), so a selection that changes meanwhile does not redirect
// the save. `startText` is that target's context when the sheet opened.
SheetFrame {
    id: sheet

    property string startText
    readonly property bool onSession: SheetRules.contextOnSession(AppModel.session.active, AppModel.window.selection)
    // The target as it was when the sheet opened.
    property bool forSession: false
    property string noteId

    signal saveSession(string text)
    signal saveNote(string noteId, string text)

    function save() {
        if (sheet.forSession)
            sheet.saveSession(area.text)
        else
            sheet.saveNote(sheet.noteId, area.text)
        sheet.closeRequested()
    }

    primaryEnabled: !SheetRules.contextOver(area.text)
    onPrimaryRequested: sheet.save()
    Component.onCompleted: {
        sheet.forSession = sheet.onSession
        sheet.noteId = AppModel.window.selection
        area.text = sheet.startText
    }

    SheetTitle {
        text: LangText.t("맥락 입력", "Add context")
    }
    Text {
        width: parent.width
        text: LangText.t("참석자, 주제, 자주 나올 이름과 용어를 적어 두면 글을 바로잡고 문서를 만들 때 참고합니다. 이미 만든 문서에는 양식 메뉴에서 다시 만들 때 반영됩니다.",
                          "Write attendees, topics, and names or terms likely to come up; they're used to correct the text and make the document. For an existing document, they apply when you remake it from the template menu.")
        font: Look.callout
        color: Look.textSecondary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    SheetArea {
        id: area

        objectName: "contextText"
        height: 120
        focus: true
    }
    Text {
        objectName: "contextCounter"
        text: LangText.follow(SheetRules.contextCounter(area.text))
        font: Look.caption
        color: SheetRules.contextOver(area.text) ? Look.danger : Look.textTertiary
        textFormat: Text.PlainText
    }
    SheetButtons {
        width: parent.width
        saveLabel: LangText.t("저장", "Save")
        disabled: !sheet.primaryEnabled
        onSave: sheet.save()
        onCancel: sheet.closeRequested()
    }
}
