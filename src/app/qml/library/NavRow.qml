import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// One row of the sidebar: icon, title and an optional trailing text (a
// shortcut or a count); the whole row takes clicks.
AbstractButton {
    id: row

    property string symbol
    property string trailing
    property bool selected: false

    hoverEnabled: true
    leftPadding: Look.space10
    rightPadding: Look.space10
    topPadding: Look.space6
    bottomPadding: Look.space6
    opacity: down ? Look.pillPressedOpacity : 1

    background: Rectangle {
        radius: Look.radius10
        color: row.selected ? Look.sunken : "transparent"
    }

    contentItem: RowLayout {
        spacing: Look.space9
        Item {
            Layout.preferredWidth: 18
            Layout.preferredHeight: 16
            Symbol {
                anchors.centerIn: parent
                name: row.symbol
                size: 15
            }
        }
        Text {
            objectName: "title"
            Layout.fillWidth: true
            Layout.rightMargin: Look.space4
            text: row.text
            font: Look.font(13, row.selected ? Font.DemiBold : Font.Normal)
            color: Look.text
            elide: Text.ElideRight
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        Text {
            objectName: "trailing"
            visible: row.trailing.length > 0
            text: row.trailing
            font: Look.caption
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
    }
}
