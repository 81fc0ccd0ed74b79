import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A multi-line text area of a sheet: body text in the bordered field look at a
// fixed height, scrolling inside. Return breaks the line here (the host leaves
// Return to a focused multi-line field).
ScrollView {
    id: area

    property alias text: edit.text
    property alias placeholderText: edit.placeholderText
    readonly property alias field: edit

    width: parent ? parent.width : implicitWidth
    clip: true

    background: Rectangle {
        radius: Look.radius10
        color: Look.bg
        border.width: 1
        border.color: Look.outline
    }

    TextArea {
        id: edit

        focus: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        font: Look.body
        color: Look.text
        placeholderTextColor: Look.textTertiary
        selectionColor: Look.sunken
        selectedTextColor: Look.text
        padding: Look.space8
        background: null
    }
}
