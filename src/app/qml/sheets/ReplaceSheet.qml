import QtQuick
import Ostrel

// Find a text and replace it in the open note's transcript and document.
SheetFrame {
    id: sheet

    signal replaceAll(string find, string replacement)

    primaryEnabled: SheetRules.replaceEnabled(find.text, replacement.text)
    onPrimaryRequested: sheet.replaceAll(find.text, replacement.text)

    SheetTitle {
        text: LangText.t("찾아 바꾸기", "Find and replace")
    }
    SheetField {
        id: find

        objectName: "replaceFind"
        focus: true
        placeholderText: LangText.t("찾을 말", "Find")
    }
    SheetField {
        id: replacement

        objectName: "replaceWith"
        placeholderText: LangText.t("바꿀 말", "Replace with")
    }
    SheetNote {
        text: LangText.t("전사와 문서에서 한꺼번에 바꿉니다. 잘못 받아 적은 이름이나 용어를 고칠 때 씁니다. 바꾼 뒤에 되돌릴 수 있습니다.",
                          "Replaces in both the transcript and the document. Use it to fix mistranscribed names or terms. You can undo afterward.")
    }
    SheetButtons {
        width: parent.width
        saveLabel: LangText.t("모두 바꾸기", "Replace all")
        disabled: !sheet.primaryEnabled
        onSave: sheet.primaryRequested()
        onCancel: sheet.closeRequested()
    }
}
