import QtQuick
import Ostrel

// A text that turns into an InlineField where it stands when clicked; the
// rules live in InlineEditor. The owner hands in the saved `text` and sends
// what `save` gives it to the model.
Item {
    id: root

    required property InlineEdits edits
    required property string editKey
    property string text
    property font font: Look.body
    property string placeholder
    readonly property bool editing: editor.editing

    signal save(string value)

    implicitWidth: label.implicitWidth
    baselineOffset: label.baselineOffset
    implicitHeight: editor.editing ? field.implicitHeight - field.topPadding - field.bottomPadding
                                   : label.implicitHeight

    // The field takes the shown value at once and the focus on the next turn,
    // with the caret at the end.
    function openField() {
        field.text = editor.draft
        focusLater.restart()
    }

    Timer {
        id: focusLater
        interval: 0
        onTriggered: root.focusField()
    }

    function focusField() {
        if (!editor.editing)
            return
        field.forceActiveFocus()
        field.cursorPosition = field.length
    }

    InlineEditor {
        id: editor
        edits: root.edits
        editKey: root.editKey
        text: root.text
        focused: field.activeFocus
        onSave: value => root.save(value)
        onOpened: root.openField()
    }

    Text {
        id: label
        visible: !editor.editing
        width: root.width
        text: editor.shown.length > 0 ? editor.shown : root.placeholder
        color: editor.shown.length > 0 ? Look.text : Look.textTertiary
        font: root.font
        wrapMode: Text.Wrap
        textFormat: Text.PlainText

        MouseArea {
            id: area
            anchors.fill: parent
            hoverEnabled: true
            onClicked: editor.open()
            HoverHelp {
                visible: area.containsMouse
                delay: 800
                text: LangStore.t("눌러서 고치기 · Return 저장 · Esc 그만두기",
                                  "Click to edit · Return to save · Esc to cancel")
            }
        }
    }

    InlineField {
        id: field
        objectName: "inlineField"
        visible: editor.editing
        x: -leftPadding
        y: -topPadding
        width: root.width + leftPadding + rightPadding
        font: root.font
        placeholderText: root.placeholder
        onTextChanged: if (editor.editing) editor.draft = field.text
        onSubmitted: editor.submit()
        onCancelled: editor.cancel()
    }

    Component.onDestruction: editor.leave()
}
