import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A row of a LookMenu: the label (in the danger colour when `destructive`),
// a tick when checked, an arrow for a submenu, and the highlight under the
// pointer or the keyboard.
MenuItem {
    id: item

    property bool destructive: false

    implicitHeight: Math.max(28, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: Look.space10
    rightPadding: Look.space10
    topPadding: Look.space5
    bottomPadding: Look.space5
    spacing: Look.space6
    font: Look.body

    contentItem: Text {
        leftPadding: item.checkable ? item.indicator.width + item.spacing : 0
        rightPadding: item.subMenu ? item.arrow.width + item.spacing : 0
        text: item.text
        font: item.font
        color: !item.enabled ? Look.textTertiary : item.destructive ? Look.danger : Look.text
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }
    indicator: CheckMark {
        x: item.leftPadding
        y: (item.height - height) / 2
        visible: item.checked
        color: item.enabled ? Look.text : Look.textTertiary
    }
    arrow: Symbol {
        x: item.width - width - item.rightPadding
        y: (item.height - height) / 2
        visible: item.subMenu !== null
        name: "chevron.down"
        size: 12
        rotation: -90
    }
    background: Rectangle {
        implicitWidth: 160
        radius: Look.radius5
        color: item.enabled && (item.highlighted || item.down) ? Look.highlight : "transparent"
    }
}
