import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The plain multi-line field of in-place edits. Return submits, Shift+Return
// breaks the line, Esc cancels. Its box reaches 5 px sideways and 3 px up and
// down beyond the text: placed at x -5, y -3 its text keeps the place and line
// breaks of the text it replaces.
TextArea {
    id: field

    signal submitted
    signal cancelled

    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    leftPadding: Look.space5
    rightPadding: Look.space5
    topPadding: Look.space3
    bottomPadding: Look.space3
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    font: Look.body
    color: Look.text
    placeholderTextColor: Look.textTertiary
    selectionColor: Look.sunken
    selectedTextColor: Look.text

    background: Rectangle {
        radius: Look.radius6
        color: Look.bg
        border.width: 1
        border.color: Qt.rgba(Look.textTertiary.r, Look.textTertiary.g, Look.textTertiary.b, 0.6)
    }

    function breakLine() {
        field.remove(field.selectionStart, field.selectionEnd)
        field.insert(field.cursorPosition, "\n")
    }

    function returnKey(event) {
        if (event.modifiers & Qt.ShiftModifier)
            field.breakLine()
        else
            field.submitted()
    }

    Keys.onReturnPressed: event => field.returnKey(event)
    Keys.onEnterPressed: event => field.returnKey(event)
    Keys.onEscapePressed: field.cancelled()
}
