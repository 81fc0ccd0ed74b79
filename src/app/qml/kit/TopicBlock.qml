import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// One topic of a summary: its title, its time and its bullets. Read-only by
// default; with `edits`, `editKey` and `editAction` its title and bullets are
// edited in place. With `timeAction` the time is a button (the start alone)
// that plays from there, else it reads "start – end". The block keeps no
// state: the owner rebuilds it with the saved values.
ColumnLayout {
    id: block

    property string title
    property real startMs
    property real endMs
    property var bullets: []
    // Runs on a click on the time; null shows the range as text.
    property var timeAction: null
    // The in-place edits of the model and the prefix of this block's keys.
    property InlineEdits edits: null
    property string editKey
    // Called with (position, text): -1 for the title, else the bullet's index.
    property var editAction: null

    readonly property bool editable: edits !== null
                                     && TopicRules.editable(editKey, typeof editAction === "function")
    readonly property bool playable: typeof timeAction === "function"

    spacing: 6

    RowLayout {
        objectName: "head"
        spacing: 8
        Layout.fillWidth: true

        Loader {
            objectName: "title"
            Layout.alignment: Qt.AlignBaseline
            Layout.maximumWidth: Math.max(0, block.width - time.width - 8)
            baselineOffset: item ? item.baselineOffset : 0
            sourceComponent: block.editable ? editableTitle : plainTitle
        }
        Loader {
            id: time
            objectName: "time"
            Layout.alignment: Qt.AlignBaseline
            baselineOffset: item ? item.baselineOffset : 0
            sourceComponent: block.playable ? timeButton : timeRange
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
            spacing: 7
            Layout.fillWidth: true

            Text {
                Layout.alignment: Qt.AlignBaseline
                text: "\u2022"
                font: Look.font(14, Font.Normal)
                color: Look.text
                textFormat: Text.PlainText
            }
            Loader {
                objectName: "text"
                Layout.alignment: Qt.AlignBaseline
                Layout.fillWidth: true
                baselineOffset: item ? item.baselineOffset : 0
                sourceComponent: block.editable ? editableBullet : plainBullet

                Component {
                    id: editableBullet
                    EditableText {
                        edits: block.edits
                        editKey: TopicRules.bulletKey(block.editKey, bulletRow.index)
                        text: bulletRow.modelData
                        font: Look.font(14, Font.Normal)
                        onSave: value => block.editAction(bulletRow.index, value)
                    }
                }
                Component {
                    id: plainBullet
                    TextEdit {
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
    }

    Component {
        id: editableTitle
        EditableText {
            edits: block.edits
            editKey: TopicRules.titleKey(block.editKey)
            text: block.title
            font: Look.font(15, Font.Bold)
            placeholder: TopicRules.untitled()
            onSave: value => block.editAction(-1, value)
        }
    }
    Component {
        id: plainTitle
        Text {
            text: TopicRules.shownTitle(block.title)
            font: Look.font(15, Font.Bold)
            color: Look.text
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
    Component {
        id: timeButton
        AbstractButton {
            id: button
            objectName: "playFromHere"
            baselineOffset: label.baselineOffset
            hoverEnabled: true
            opacity: down ? 0.6 : 1
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: TopicRules.playHelp()
            onClicked: block.timeAction()
            contentItem: Text {
                id: label
                text: TopicRules.timeText(block.startMs, block.endMs, true)
                font: Look.caption
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
        }
    }
    Component {
        id: timeRange
        Text {
            text: TopicRules.timeText(block.startMs, block.endMs, false)
            font: Look.caption
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
    }
}
