import QtQuick
import Ostrel

// A small rounded tag for a fact about a recording; its content (a symbol and
// a text, a menu) is laid out in a row. Given less than its natural width, the
// chip takes what it is given and its text gives up `cut` (and elides).
Rectangle {
    id: chip

    default property alias content: row.data
    // No limit unless the row gives one.
    property real maximumWidth: 1e9

    // The width that shows everything: texts at their own width.
    readonly property real naturalWidth: {
        let sum = 0
        let shown = 0
        for (let i = 0; i < row.children.length; ++i) {
            const child = row.children[i]
            if (!child.visible)
                continue
            sum += child instanceof Text ? child.implicitWidth : child.width
            ++shown
        }
        return sum + Math.max(0, shown - 1) * row.spacing + 20
    }
    readonly property real cut: Math.max(0, naturalWidth - maximumWidth)

    implicitWidth: Math.min(naturalWidth, maximumWidth)
    implicitHeight: row.implicitHeight + 10
    radius: Look.radius10
    color: Look.surface
    border.width: 1
    border.color: Look.outline

    Row {
        id: row
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: Look.space5
    }
}
