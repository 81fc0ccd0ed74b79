import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A borderless button showing one symbol: its icon file when `source` is
// set, else a stand-in glyph. `help` is the hover text.
AbstractButton {
    id: button

    property string symbol
    property string source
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
        Image {
            anchors.centerIn: parent
            width: 16
            height: 16
            visible: button.source.length > 0
            source: button.source
            fillMode: Image.PreserveAspectFit
        }
        Text {
            anchors.centerIn: parent
            visible: button.source.length === 0
            text: PanelKit.glyph(button.symbol)
            font: Look.font(15, Font.Normal)
            color: button.tint
            textFormat: Text.PlainText
        }
    }
}
