import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The capsule button every view uses; `kind` is a Look.PillKind, `tone` the
// text colour of an enabled quiet pill (none when unset).
Button {
    id: pill

    property int kind: Look.Outline
    property color tone
    property bool destructive: false
    property bool small: false

    // The colours are worked out by C++ calls, which QML does not watch: reading
    // Look.dark in the same expression makes each binding run again when the
    // look switches (a bare "Look.dark, …" is compiled away and ties nothing).
    readonly property color ink: Look.dark !== undefined ? Look.pillText(kind, enabled, destructive, tone) : "transparent"

    leftPadding: Look.pillPadding(kind, small)
    rightPadding: leftPadding
    topPadding: 0
    bottomPadding: 0
    leftInset: 0
    rightInset: 0
    topInset: 0
    bottomInset: 0
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(Look.pillMinHeight(kind, small), implicitContentHeight)
    opacity: down ? Look.pillPressedOpacity : 1

    contentItem: Text {
        text: pill.text
        font: Look.pillFont(pill.small)
        color: pill.ink
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }

    background: Rectangle {
        radius: height / 2
        color: Look.dark !== undefined ? Look.pillFill(pill.kind, pill.enabled, pill.destructive) : "transparent"
        border.width: pill.kind === Look.Outline ? 1 : 0
        border.color: Look.dark !== undefined ? Look.pillBorder(pill.kind) : "transparent"
    }
}
