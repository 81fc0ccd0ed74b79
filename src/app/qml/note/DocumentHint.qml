import QtQuick
import Ostrel

// The hint under the document; a click on it ends the open in-place edit.
// Made as the document list's footer.
Text {
    id: hint

    // The list it closes (untyped: the list's own properties are not declared).
    readonly property var list: ListView.view

    x: Look.pageMargin
    width: hint.list ? Look.readingColumnIn(hint.list.width) : 0
    topPadding: 28
    text: LangStore.t("항목을 누르면 그 자리에서 고칠 수 있고, 근거가 된 원본 글이 아래에 펼쳐집니다. Return으로 저장, Esc로 그만두기.",
                      "Click an item to edit it in place and show its source text below. Return to save, Esc to cancel.")
    font: Look.caption
    color: Look.textTertiary
    wrapMode: Text.Wrap
    textFormat: Text.PlainText

    TapHandler {
        onTapped: if (hint.list && hint.list.edits) hint.list.edits.end()
    }
}
