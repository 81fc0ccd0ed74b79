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

    ToolTip.visible: hovered && help.length > 0
    ToolTip.delay: 600
    ToolTip.text: help

    contentItem: Item {
        Symbol {
            anchors.centerIn: parent
            name: button.symbol
            tint: button.tint
        }
    }
}
