import QtQuick
import QtQuick.Layouts
import Ostrel

// One group of the settings form: an optional title above a raised card
// holding the rows.
ColumnLayout {
    id: section

    property string title
    default property alias rows: card.data

    Layout.fillWidth: true
    spacing: Look.space6

    Text {
        visible: section.title.length > 0
        leftPadding: Look.space4
        text: section.title
        font: Look.subheading
        color: Look.textSecondary
        textFormat: Text.PlainText
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 24
        radius: Look.radius10
        color: Look.surface
        border.width: 1
        border.color: Look.outline

        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: Look.space12
            spacing: Look.space10
        }
    }
}
