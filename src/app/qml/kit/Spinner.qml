pragma ComponentBehavior: Bound
import QtQuick
import Ostrel

// A busy indicator that turns in steps, eight a second: a continuous animation
// would redraw the window at the display's rate for as long as it shows (a
// processing note can show one for many minutes). It stands still while it or
// its window is hidden.
Item {
    id: spinner

    property bool running: true
    property color tint: Look.textTertiary
    property int phase: 0

    readonly property bool turning: running && visible && Window.visibility !== Window.Hidden
                                    && Window.visibility !== Window.Minimized

    implicitWidth: 16
    implicitHeight: 16

    Timer {
        interval: 125
        repeat: true
        running: spinner.turning
        onTriggered: spinner.phase = (spinner.phase + 1) % 8
    }

    // Eight dots round the edge, the leading one full and the ones behind it fading.
    Repeater {
        model: spinner.running ? 8 : 0
        delegate: Rectangle {
            required property int index
            readonly property real angle: index * Math.PI / 4
            readonly property real dot: Math.max(2, Math.min(spinner.width, spinner.height) / 4.5)
            readonly property int behind: (spinner.phase - index + 8) % 8

            width: dot
            height: dot
            radius: dot / 2
            x: (spinner.width - dot) / 2 * (1 + Math.sin(angle))
            y: (spinner.height - dot) / 2 * (1 - Math.cos(angle))
            color: spinner.tint
            opacity: 1 - behind * 0.11
        }
    }
}
