import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A one-line field of a sheet with the rounded border; filled and dimmed
// while it cannot be changed.
TextField {
    id: field

    width: parent ? parent.width : implicitWidth
    leftPadding: Look.space8
    rightPadding: Look.space8
    topPadding: Look.space6
    bottomPadding: Look.space6
    font: Look.body
    color: field.enabled && !field.readOnly ? Look.text : Look.readOnlyText
    placeholderTextColor: Look.textTertiary
    selectionColor: Look.sunken
    selectedTextColor: Look.text

    background: FieldFrame {
        editable: field.enabled && !field.readOnly
    }
}
