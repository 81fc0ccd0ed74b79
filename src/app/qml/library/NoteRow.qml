import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// One note of the list; a click anywhere on it opens it.
AbstractButton {
    id: row

    // The list model's texts of the note.
    required property string recordingId
    required property string shownTitle
    required property string stateText
    required property int stateTone
    required property bool stateBusy
    required property string timeText
    required property string kindText
    required property string duration
    required property string folder

    // The list's folder filter (empty: all notes) and whether this note is open.
    property string folderFilter
    property bool selected: false

    hoverEnabled: true
    leftPadding: Look.space6
    rightPadding: Look.space6
    topPadding: Look.space12
    bottomPadding: Look.space12

    background: Rectangle {
        radius: Look.radius10
        color: row.selected ? Look.surface : "transparent"
    }

    contentItem: RowLayout {
        spacing: Look.space14

        Column {
            Layout.preferredWidth: 46
            Layout.alignment: Qt.AlignTop
            topPadding: Look.space2
            spacing: Look.space4
            Symbol {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "waveform"
                size: 12
                tint: Look.textSecondary
            }
            Text {
                objectName: "minutes"
                anchors.horizontalCenter: parent.horizontalCenter
                text: row.duration
                font: Look.digits(10, Font.Normal)
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
        }

        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            Layout.rightMargin: Look.space8
            spacing: Look.space5
            Text {
                objectName: "title"
                width: parent.width
                text: row.shownTitle
                font: Look.font(14, Font.DemiBold)
                color: Look.text
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Row {
                spacing: Look.space6
                Spinner {
                    visible: row.stateBusy
                    width: 12
                    height: 12
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    objectName: "state"
                    visible: text.length > 0
                    text: row.stateText
                    font: Look.caption
                    color: row.stateTone === NoteRows.DangerTone ? Look.danger
                         : row.stateTone === NoteRows.CautionTone ? Look.caution : Look.accent
                    textFormat: Text.PlainText
                }
                Row {
                    objectName: "folder"
                    visible: NoteRows.showsFolder(row.folderFilter, row.folder)
                    spacing: Look.space3
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "folder"
                        size: 11
                    }
                    Text {
                        text: row.folder
                        font: Look.caption
                        color: Look.textSecondary
                        textFormat: Text.PlainText
                    }
                }
            }
        }

        Column {
            Layout.alignment: Qt.AlignTop
            spacing: Look.space5
            Text {
                objectName: "time"
                anchors.right: parent.right
                text: row.timeText
                font: Look.font(12, Font.Medium)
                color: Look.text
                textFormat: Text.PlainText
            }
            Text {
                objectName: "kind"
                anchors.right: parent.right
                text: row.kindText
                font: Look.caption
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
        }
    }
}
