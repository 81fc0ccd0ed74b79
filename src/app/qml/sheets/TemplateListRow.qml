import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// One template in the manager's list: its shown name and its kind.
AbstractButton {
    id: row

    required property var modelData
    property bool selected: false

    signal picked(string id)

    objectName: "templateRow-" + modelData.id
    implicitHeight: column.implicitHeight + 12
    onClicked: row.picked(row.modelData.id)

    background: Rectangle {
        x: 6
        width: row.width - 12
        radius: 6
        color: row.selected ? Look.sunken : "transparent"
    }
    contentItem: Item {
        Column {
            id: column

            x: 12
            y: 6
            width: row.width - 24
            spacing: 1

            Text {
                width: parent.width
                text: row.modelData.name
                font: Look.body
                color: Look.text
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                text: row.modelData.kindLabel
                font: Look.caption
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
        }
    }
}
