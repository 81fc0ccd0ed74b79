import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The floating captions window. A tool window that stays on top and never
// takes the keyboard; frameless, so it carries its own move area, close
// button and resize grip. Where the window system ignores stacking and
// placement (Wayland) it is a small ordinary window that still takes no focus.
Window {
    id: captions

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint | Qt.WindowDoesNotAcceptFocus
    width: 520
    height: 180
    minimumWidth: 320
    minimumHeight: 80
    color: Look.bg

    LangRedraw {
        anchors.fill: parent
        sourceComponent: CaptionContent {}
    }
}
