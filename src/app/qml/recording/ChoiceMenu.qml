pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A small drop-down of texts: `entries` in order (their check marks are part
// of the text), a divider before entry `dividerBefore` (-1 for none), and
// `extra` after one more divider when set. Reports the chosen index; -1 is
// `extra`.
Popup {
    id: choices

    property var entries: []
    property int dividerBefore: -1
    property string extra

    signal chosen(int index)

    padding: 6
    focus: true
    background: Rectangle {
        radius: 8
        color: Look.surface
        border.width: 1
        border.color: Look.outline
    }

    component Choice: AbstractButton {
        id: choice
        required property int index
        required property string modelData

        width: column.width
        implicitWidth: label.implicitWidth + 24
        implicitHeight: label.implicitHeight + 10
        hoverEnabled: true
        background: Rectangle {
            radius: 5
            color: choice.hovered ? Look.sunken : "transparent"
        }
        contentItem: Text {
            id: label
            leftPadding: 12
            rightPadding: 12
            text: choice.modelData
            font: Look.body
            color: Look.text
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
        onClicked: {
            choices.close()
            choices.chosen(choice.index)
        }
    }

    component Divider: Rectangle {
        width: column.width
        height: 9
        color: "transparent"
        Rectangle {
            anchors.centerIn: parent
            width: parent.width - 8
            height: 1
            color: Look.outline
        }
    }

    contentItem: Column {
        id: column
        width: Math.max(160, implicitWidth)

        Repeater {
            model: choices.entries
            delegate: Column {
                id: row
                required property int index
                required property string modelData
                Divider {
                    visible: row.index === choices.dividerBefore
                }
                Choice {
                    objectName: "choice-" + row.index
                    index: row.index
                    modelData: row.modelData
                }
            }
        }
        Divider {
            visible: choices.extra.length > 0
        }
        Choice {
            objectName: "choice-extra"
            visible: choices.extra.length > 0
            index: -1
            modelData: choices.extra
        }
    }
}
