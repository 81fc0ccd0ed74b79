import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A borderless button showing one symbol (its stand-in glyph when the icon
// file is missing). `help` is the hover text.
AbstractButton {
    id: button

    property string symbol
    property string help
    property color tint: Look.textSecondary

    implicitWidth: 20
    implicitHeight: 20
    hoverEnabled: true
    opacity: down ? 0.6 : 1

    HoverHelp {
        visible: button.hovered && button.help.length > 0
        text: button.help
    }

    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: button.symbol
            tint: button.tint
        }
    }
}
