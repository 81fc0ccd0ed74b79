import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// One template in the manager's list: its shown name and its kind.
AbstractButton {
    id: row

    required property string templateId
    required property string name
    required property string kindLabel
    property bool selected: false

    signal picked(string id)

    objectName: "templateRow-" + row.templateId
    implicitHeight: contentItem.implicitHeight
    onClicked: row.picked(row.templateId)

    background: Rectangle {
        x: 6
        width: row.width - 12
        radius: Look.radius6
        color: row.selected ? Look.highlight : "transparent"
    }
    contentItem: Column {
        leftPadding: Look.space12
        rightPadding: Look.space12
        topPadding: Look.space6
        bottomPadding: Look.space6
        spacing: 1

        Text {
            width: row.width - 24
            text: row.name
            font: row.selected ? Look.font(Look.body.pixelSize, Font.DemiBold) : Look.body
            color: Look.text
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            width: row.width - 24
            text: row.kindLabel
            font: Look.caption
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
    }
}
