import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// One input of the sign-in sheet: the placeholder is its only label, plain on
// the window background inside the bordered field look. Return submits.
TextField {
    id: field

    signal submitted

    leftPadding: Look.space12
    rightPadding: Look.space12
    topPadding: Look.space10
    bottomPadding: Look.space10
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    font: Look.font(14, Font.Normal)
    color: Look.text
    placeholderTextColor: Look.textTertiary
    selectionColor: Look.sunken
    selectedTextColor: Look.text
    // The platform's mask (U+25CF) falls back to a face that draws it far
    // larger than the text; the bullet is in the interface's own face.
    passwordCharacter: "\u2022"

    background: Rectangle {
        radius: Look.radius10
        color: Look.bg
        border.width: 1
        border.color: Look.outline
    }

    Keys.onReturnPressed: field.submitted()
    Keys.onEnterPressed: field.submitted()
}
