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

    width: 220
    padding: Look.space5
    margins: Look.space8
    focus: true
    background: PopupFrame {}

    component Choice: AbstractButton {
        id: choice
        required property int index
        required property string modelData
        // A divider line above this entry.
        property bool divided: false

        width: choices.availableWidth
        topInset: divided ? 9 : 0
        topPadding: Look.space5 + topInset
        bottomPadding: Look.space5
        leftPadding: Look.space12
        rightPadding: Look.space12
        hoverEnabled: true
        background: Rectangle {
            radius: Look.radius5
            color: choice.hovered ? Look.highlight : "transparent"

            Rectangle {
                visible: choice.divided
                y: -5
                x: 4
                width: parent.width - 8
                height: 1
                color: Look.outline
            }
        }
        contentItem: Text {
            text: choice.modelData
            font: Look.body
            color: Look.text
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        onClicked: {
            choices.close()
            choices.chosen(choice.index)
        }
    }

    contentItem: Column {
        Repeater {
            model: choices.entries
            delegate: Choice {
                objectName: "choice-" + index
                divided: index === choices.dividerBefore
            }
        }
        Choice {
            objectName: "choice-extra"
            visible: choices.extra.length > 0
            divided: true
            index: -1
            modelData: choices.extra
        }
    }
}
