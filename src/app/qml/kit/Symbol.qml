import QtQuick
import Ostrel

// One symbol drawn in one colour at a square size; nothing when its icon file
// is not at hand.
Image {
    id: symbol

    property string name
    property color tint: Look.textSecondary
    property real size: 16

    width: size
    height: size
    source: Icons.tinted(name, tint)
    sourceSize.width: size * Screen.devicePixelRatio
    sourceSize.height: size * Screen.devicePixelRatio
    fillMode: Image.PreserveAspectFit
}
