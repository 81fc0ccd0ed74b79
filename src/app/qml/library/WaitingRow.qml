import QtQuick
import QtQuick.Layouts
import Ostrel

// A recording that still waits on this computer; display only.
Item {
    id: row

    // The waiting list's texts of the recording.
    required property string shownTitle
    required property string statusText
    required property string timeText

    implicitHeight: content.implicitHeight + 24

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.topMargin: Look.space12
        anchors.bottomMargin: Look.space12
        spacing: Look.space14

        Item {
            Layout.preferredWidth: 46
            Layout.preferredHeight: 18
            Layout.alignment: Qt.AlignTop
            Symbol {
                anchors.centerIn: parent
                name: "tray.and.arrow.up"
            }
        }
        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: Look.space4
            Text {
                width: parent.width
                text: row.shownTitle
                font: Look.font(14, Font.DemiBold)
                color: Look.text
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                objectName: "status"
                width: parent.width
                text: row.statusText
                font: Look.caption
                color: Look.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
        Text {
            Layout.alignment: Qt.AlignTop
            text: row.timeText
            font: Look.caption
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
    }
}
