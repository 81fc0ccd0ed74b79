import QtQuick
import Ostrel

// A tick of two strokes meeting at the bottom, drawn in `color` in a 16 x 16
// box (the symbol set has none at this size).
Item {
    id: mark

    property color color: Look.text

    implicitWidth: 16
    implicitHeight: 16

    Rectangle {
        x: 3.2
        y: 8
        width: 5
        height: 2
        radius: 1
        rotation: 45
        antialiasing: true
        color: mark.color
    }
    Rectangle {
        x: 5.2
        y: 6.6
        width: 9
        height: 2
        radius: 1
        rotation: -50
        antialiasing: true
        color: mark.color
    }
}
