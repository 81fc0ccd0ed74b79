pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A drop-down in the theme: a field with a chevron; its list is a rounded,
// shadowed card below the field whose entries read like menu items, the
// current one ticked. `model` is an array; `textRole` names the shown field
// of its entries.
ComboBox {
    id: box

    implicitHeight: 30
    leftPadding: Look.space10
    rightPadding: Look.space10 + 12 + Look.space6
    font: Look.body
    hoverEnabled: true

    background: FieldFrame {
        editable: box.enabled
    }
    contentItem: Text {
        text: box.displayText
        font: box.font
        color: box.enabled ? Look.text : Look.readOnlyText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }
    indicator: Symbol {
        x: box.width - width - Look.space10
        y: (box.height - height) / 2
        name: "chevron.down"
        size: 12
        tint: box.enabled ? Look.textSecondary : Look.textTertiary
    }

    delegate: ItemDelegate {
        id: entry

        required property var modelData
        required property int index
        readonly property bool current: box.currentIndex === entry.index

        objectName: "entry-" + entry.index
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 28
        leftPadding: Look.space8 + 16 + Look.space4
        rightPadding: Look.space10
        text: box.textRole ? entry.modelData[box.textRole] : entry.modelData
        font: box.font
        highlighted: box.highlightedIndex === entry.index
        hoverEnabled: box.hoverEnabled

        contentItem: Text {
            text: entry.text
            font.family: entry.font.family
            font.pixelSize: entry.font.pixelSize
            font.weight: entry.current ? Font.DemiBold : entry.font.weight
            color: Look.text
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
        CheckMark {
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: entry.current
        }
        background: Rectangle {
            radius: Look.radius5
            color: entry.highlighted || entry.down ? Look.highlight : "transparent"
        }
    }

    popup: Popup {
        y: box.height + 4
        width: box.width
        implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 360)
        margins: Look.space8
        padding: Look.space5

        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null // qmllint disable
            currentIndex: box.highlightedIndex
            highlightMoveDuration: 0
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: PopupFrame {}
    }
}
