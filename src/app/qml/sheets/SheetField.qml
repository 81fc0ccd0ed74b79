import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A one-line field of a sheet with the rounded border.
TextField {
    width: parent ? parent.width : implicitWidth
    leftPadding: 8
    rightPadding: 8
    topPadding: 6
    bottomPadding: 6
    font: Look.body
    color: Look.text
    placeholderTextColor: Look.textTertiary
    selectionColor: Look.sunken
    selectedTextColor: Look.text

    background: Rectangle {
        radius: 6
        color: Look.bg
        border.width: 1
        border.color: Look.outline
    }
}
