import QtQuick
import Ostrel

// The product's mark at `size`: a rounded accent tile with the waveform symbol,
// drawn in the theme's colours so it follows the dark appearance.
Rectangle {
    id: mark

    property real size: 28

    width: size
    height: size
    radius: size * 0.26
    color: Look.accent

    Symbol {
        anchors.centerIn: parent
        name: "waveform"
        size: mark.size * 0.62
        tint: Look.onAccent
    }
}
