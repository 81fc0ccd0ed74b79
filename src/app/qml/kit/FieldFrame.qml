import QtQuick
import Ostrel

// The rounded, hairline-edged box of a text field or drop-down; a field that
// does not let the user change its value (`editable` false) is filled so it
// does not look as if it would.
Rectangle {
    property bool editable: true

    radius: Look.radius6
    color: editable ? Look.bg : Look.readOnlyFill
    border.width: 1
    border.color: Look.outline
}
