import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A scroll bar shown for as long as its content is longer than the view, and
// not at all while everything fits.
ScrollBar {
    id: bar

    policy: bar.size < 1.0 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: bar.pressed ? Look.textSecondary : Look.textTertiary
    }
}
