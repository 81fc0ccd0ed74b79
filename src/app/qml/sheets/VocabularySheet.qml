import QtQuick
import Ostrel

// The user's vocabulary, one name or term per line. `loaded` is false while
// the profile is not at hand: saving then would replace the stored list with
// whatever was typed into an empty field, so Save waits for the profile.
SheetFrame {
    id: sheet

    property var vocabulary: []
    property bool loaded: true

    signal saveList(var list)

    primaryEnabled: sheet.loaded
    onPrimaryRequested: sheet.saveList(SheetRules.vocabularyList(area.text))
    Component.onCompleted: area.text = SheetRules.vocabularyText(sheet.vocabulary)
    // The profile arrived while the sheet was open: its list is what gets edited.
    onLoadedChanged: {
        if (sheet.loaded && area.text.length === 0)
            area.text = SheetRules.vocabularyText(sheet.vocabulary)
    }

    SheetTitle {
        text: LangText.t("단어장", "Vocabulary")
    }
    Text {
        width: parent.width
        text: LangText.t("자주 틀리게 받아 적는 이름과 용어를 한 줄에 하나씩 적습니다. 녹음이 끝난 뒤 글을 바로잡을 때 참고합니다(%1개까지).",
                          "One name or term per line that often gets mistranscribed. Used to correct the text after recording (up to %1).")
                  .arg(SheetRules.maxTerms)
        font: Look.callout
        color: Look.textSecondary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    SheetArea {
        id: area

        objectName: "vocabularyText"
        height: 240
        focus: true
    }
    SheetButtons {
        width: parent.width
        saveLabel: LangText.t("저장", "Save")
        disabled: !sheet.primaryEnabled
        onSave: sheet.primaryRequested()
        onCancel: sheet.closeRequested()
    }
}
