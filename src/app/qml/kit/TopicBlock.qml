pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// One topic of a summary: its title, its time and its bullets. Read-only by
// default; with `edits`, `editKey` and `savesEdits` (the owner handles
// `edited`) its title and bullets are edited in place. With `playable` (the
// owner handles `play`) the time is a button showing the start alone, else it
// reads "start – end". The block keeps no state: the owner rebuilds it with
// the saved values.
ColumnLayout {
    id: block

    property string title
    property real startMs
    property real endMs
    property var bullets: []
    property bool playable: false
    // The in-place edits of the model and the prefix of this block's keys.
    property InlineEdits edits: null
    property string editKey
    property bool savesEdits: false

    readonly property bool editable: edits !== null && TopicRules.editable(editKey, savesEdits)

    // A click on the time (only while playable).
    signal play
    // A saved edit: position -1 for the title, else the bullet's index.
    signal edited(int position, string text)

    function saved(position, text) {
        if (block.editable)
            block.edited(position, text)
    }

    spacing: Look.space6

    // The editors of a read-only block watch this instead, so they never open.
    InlineEdits {
        id: noEdits
    }

    RowLayout {
        objectName: "head"
        spacing: Look.space8
        Layout.fillWidth: true

        EditableText {
            objectName: "editableTitle"
            visible: block.editable
            Layout.alignment: Qt.AlignBaseline
            Layout.maximumWidth: Math.max(0, block.width - timeButton.width - timeRange.width - 8)
            edits: block.editable ? block.edits : noEdits
            editKey: TopicRules.titleKey(block.editKey)
            text: block.title
            font: Look.font(15, Font.Bold)
            placeholder: TopicRules.untitled()
            onSave: value => block.saved(-1, value)
        }
        Text {
            objectName: "plainTitle"
            visible: !block.editable
            Layout.alignment: Qt.AlignBaseline
            Layout.maximumWidth: Math.max(0, block.width - timeButton.width - timeRange.width - 8)
            text: TopicRules.shownTitle(block.title)
            font: Look.font(15, Font.Bold)
            color: Look.text
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        AbstractButton {
            id: timeButton
            objectName: "playFromHere"
            visible: block.playable
            Layout.alignment: Qt.AlignBaseline
            baselineOffset: contentItem.baselineOffset
            hoverEnabled: true
            opacity: down ? 0.6 : 1
            text: TopicRules.timeText(block.startMs, block.endMs, true)
            HoverHelp {
                visible: timeButton.hovered
                text: TopicRules.playHelp()
            }
            onClicked: block.play()
            contentItem: Text {
                text: timeButton.text
                font: Look.caption
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
        }
        Text {
            id: timeRange
            objectName: "timeRange"
            visible: !block.playable
            Layout.alignment: Qt.AlignBaseline
            text: TopicRules.timeText(block.startMs, block.endMs, false)
            font: Look.caption
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
        Item {
            Layout.fillWidth: true
            implicitHeight: 1
        }
    }

    Repeater {
        model: block.bullets

        RowLayout {
            id: bulletRow

            required property string modelData
            required property int index

            objectName: "bullet" + index
            spacing: Look.space7
            Layout.fillWidth: true

            Text {
                Layout.alignment: Qt.AlignBaseline
                text: "\u2022"
                font: Look.font(14, Font.Normal)
                color: Look.text
                textFormat: Text.PlainText
            }
            EditableText {
                objectName: "editableBullet"
                visible: block.editable
                Layout.alignment: Qt.AlignBaseline
                Layout.fillWidth: true
                edits: block.editable ? block.edits : noEdits
                editKey: TopicRules.bulletKey(block.editKey, bulletRow.index)
                text: bulletRow.modelData
                font: Look.font(14, Font.Normal)
                onSave: value => block.saved(bulletRow.index, value)
            }
            TextEdit {
                objectName: "plainBullet"
                visible: !block.editable
                Layout.alignment: Qt.AlignBaseline
                Layout.fillWidth: true
                text: bulletRow.modelData
                font: Look.font(14, Font.Normal)
                color: Look.text
                wrapMode: TextEdit.Wrap
                readOnly: true
                selectByMouse: true
                selectionColor: Look.sunken
                selectedTextColor: Look.text
                textFormat: TextEdit.PlainText
            }
        }
    }
}
