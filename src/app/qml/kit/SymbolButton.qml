import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A borderless button showing one symbol: its icon when the icon file is at
// hand, else a stand-in glyph. `help` is the hover text.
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
        Text {
            anchors.centerIn: parent
            visible: !Icons.has(button.symbol)
            text: PanelKit.glyph(button.symbol)
            font: Look.font(15, Font.Normal)
            color: button.tint
            textFormat: Text.PlainText
        }
    }
}
