import QtQuick
import Ostrel

// The captions window's content: the caption view, a frame, and the move
// area, close button and resize grip a frameless window needs.
Item {
    DragHandler {
        target: null
        onActiveChanged: if (active) Window.window.startSystemMove()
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
        anchors.margins: Look.space6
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
        onPressed: Window.window.startSystemResize(Qt.RightEdge | Qt.BottomEdge)
    }
}
