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
        sourceComponent: Item {
            DragHandler {
                target: null
                onActiveChanged: if (active) captions.startSystemMove()
            }
            CaptionView {
                anchors.fill: parent
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                border.width: 1
                border.color: Look.outline
            }
            SymbolButton {
                objectName: "captionsClose"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 6
                symbol: "xmark"
                help: LangStore.t("닫기", "Close")
                onClicked: Captions.hide()
            }
            MouseArea {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                width: 14
                height: 14
                cursorShape: Qt.SizeFDiagCursor
                onPressed: captions.startSystemResize(Qt.RightEdge | Qt.BottomEdge)
            }
        }
    }
}
