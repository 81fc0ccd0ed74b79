import QtQuick
import QtQuick.Layouts
import Ostrel

// A recording that still waits on this computer; display only.
Item {
    id: row

    required property string kind
    required property string title
    required property string startedAt
    required property string lastError

    property bool signedOut: false
    property bool canUpload: false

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
                text: NoteRows.waitingTitle(row.title, row.kind)
                font: Look.font(14, Font.DemiBold)
                color: Look.text
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                objectName: "status"
                width: parent.width
                text: NoteRows.waitingStatus(row.signedOut, row.lastError, row.canUpload)
                font: Look.caption
                color: Look.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
        Text {
            Layout.alignment: Qt.AlignTop
            text: NoteRows.timeOfDay(row.startedAt)
            font: Look.caption
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
    }
}
