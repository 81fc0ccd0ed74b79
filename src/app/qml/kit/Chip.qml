import QtQuick
import Ostrel

// A small rounded tag for a fact about a recording; its content (a symbol and
// a text, a menu) is laid out in a row.
Rectangle {
    id: chip

    default property alias content: row.data

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 10
    radius: 10
    color: Look.surface
    border.width: 1
    border.color: Look.outline

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
    }
}
