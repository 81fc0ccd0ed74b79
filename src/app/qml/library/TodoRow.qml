import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// One to-do: its status button, its text and a meta row with owner, due date,
// the owner check and the button to its recording.
Item {
    id: row

    required property string todoId
    required property string recordingId
    required property string text
    required property bool ownerNeedsReview
    // The to-do model's looks and texts of the row.
    required property string statusSymbol
    required property bool statusAccent
    required property bool canToggle
    required property bool struck
    required property string ownerText
    required property string dueText
    required property string reviewText
    required property string recordingButton

    signal toggled(string todoId)
    signal openRecording(string recordingId)

    implicitHeight: content.implicitHeight + 6

    Row {
        id: content
        y: 3
        width: row.width
        spacing: Look.space10

        AbstractButton {
            id: statusButton
            objectName: "statusButton"
            enabled: row.canToggle
            width: 18
            height: 18
            y: Math.max(0, textLine.baselineOffset - 14)
            contentItem: Symbol {
                name: row.statusSymbol
                size: 18
                tint: row.statusAccent ? Look.accent : Look.textTertiary
            }
            onClicked: row.toggled(row.todoId)
        }
        Column {
            width: row.width - statusButton.width - content.spacing
            spacing: Look.space3
            Text {
                id: textLine
                objectName: "todoText"
                width: parent.width
                text: row.text
                font.family: Look.body.family
                font.pixelSize: Look.body.pixelSize
                font.weight: Look.body.weight
                font.strikeout: row.struck
                color: Look.text
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Flow {
                width: parent.width
                spacing: Look.space8
                Text {
                    objectName: "owner"
                    height: openButton.height
                    verticalAlignment: Text.AlignVCenter
                    text: row.ownerText
                    font: Look.caption
                    color: Look.textSecondary
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "due"
                    height: openButton.height
                    verticalAlignment: Text.AlignVCenter
                    text: row.dueText
                    font: Look.caption
                    color: Look.textSecondary
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "checkOwner"
                    visible: row.ownerNeedsReview
                    height: openButton.height
                    verticalAlignment: Text.AlignVCenter
                    text: row.reviewText
                    font: Look.caption
                    color: Look.caution
                    textFormat: Text.PlainText
                }
                PillButton {
                    id: openButton
                    objectName: "openRecording"
                    kind: Look.Quiet
                    small: true
                    text: row.recordingButton
                    onClicked: row.openRecording(row.recordingId)
                }
            }
        }
    }
}
