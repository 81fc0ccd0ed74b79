import QtQuick
import Ostrel

// A chip's content: a secondary symbol and a text, optionally a menu chevron.
Chip {
    id: chipLabel

    property string symbol
    property string text
    property bool menu: false

    Symbol {
        anchors.verticalCenter: parent.verticalCenter
        name: chipLabel.symbol
        size: 13
    }
    Text {
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, implicitWidth - chipLabel.cut)
        elide: Text.ElideRight
        text: chipLabel.text
        font: Look.callout
        color: Look.text
        textFormat: Text.PlainText
    }
    Symbol {
        visible: chipLabel.menu
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.down"
        size: 9
    }
}
