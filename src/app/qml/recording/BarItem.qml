import QtQuick
import Ostrel

// The label of a menu-like button of the recording bar: a symbol, an
// optional title and a chevron.
Row {
    id: item

    property string icon
    property string title
    property color tint: Look.textSecondary

    spacing: Look.space7

    Symbol {
        anchors.verticalCenter: parent.verticalCenter
        name: item.icon
        tint: item.tint
        size: 16
    }
    Text {
        visible: item.title.length > 0
        anchors.verticalCenter: parent.verticalCenter
        text: item.title
        font: Look.font(14, Font.DemiBold)
        color: Look.text
        textFormat: Text.PlainText
    }
    Symbol {
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.down"
        tint: Look.textTertiary
        size: 10
    }
}
