pragma ComponentBehavior: Bound
import QtQuick
import Ostrel

// The background of every popup (menus, drop-downs, hover help): a rounded
// card in the popup colour with a hairline edge, lifted off the window by a
// soft shadow in both looks.
Item {
    id: frame

    property real radius: 8

    // The shadow: layers a little wider and lower each, their faint colour
    // adding up towards the card's edge.
    Repeater {
        model: 4

        Rectangle {
            required property int index
            readonly property real spread: index + 1

            x: -spread
            y: -spread + 2
            width: frame.width + 2 * spread
            height: frame.height + 2 * spread
            radius: frame.radius + spread
            color: Qt.rgba(Look.shadow.r, Look.shadow.g, Look.shadow.b, Look.shadow.a / 4)
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: frame.radius
        color: Look.popupFill
        border.width: 1
        border.color: Look.outline
    }
}
