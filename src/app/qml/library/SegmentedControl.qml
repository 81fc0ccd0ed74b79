pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A row of equal segments, one of them current; `picked` gives the value of a
// clicked segment (the owner writes it back).
Rectangle {
    id: control

    // Values in order, and their titles.
    property var values: []
    property var titles: []
    property string current

    signal picked(string value)

    implicitHeight: 26
    radius: 7
    color: Look.sunken

    Row {
        anchors.fill: parent
        anchors.margins: Look.space2
        Repeater {
            model: control.values.length
            AbstractButton {
                id: segment
                required property int index
                objectName: "segment-" + control.values[segment.index]
                width: (control.width - 4) / control.values.length
                height: control.height - 4
                checked: control.values[segment.index] === control.current
                background: Rectangle {
                    radius: Look.radius5
                    color: segment.checked ? Look.bg : "transparent"
                    border.width: segment.checked ? 1 : 0
                    border.color: Look.outline
                }
                contentItem: Text {
                    text: control.titles[segment.index]
                    font: Look.font(12, segment.checked ? Font.DemiBold : Font.Normal)
                    color: Look.text
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    textFormat: Text.PlainText
                }
                onClicked: control.picked(control.values[segment.index])
            }
        }
    }
}
