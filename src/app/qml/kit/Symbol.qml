import QtQuick
import Ostrel

// One symbol drawn in one colour at a square size. Without its icon file it
// shows the symbol's stand-in glyph, so a button made of a symbol alone never
// turns blank.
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

    Text {
        objectName: "glyph"
        anchors.centerIn: parent
        visible: !Icons.has(symbol.name)
        text: Icons.glyph(symbol.name)
        font: Look.font(symbol.size * 0.9, Font.Normal)
        color: symbol.tint
        textFormat: Text.PlainText
    }
}
