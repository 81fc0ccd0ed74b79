import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The hover help of a control, declared inside it and shown while `visible`
// is bound true (after the usual rest of the pointer): below the control, or
// above it when the window has no room below, never over it; at most 320
// wide, wrapping, in the theme's popup look.
ToolTip {
    id: tip

    delay: 600
    margins: Look.space8
    padding: 0
    leftPadding: Look.space9
    rightPadding: Look.space9
    topPadding: Look.space5
    bottomPadding: Look.space6
    font: Look.caption
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? parent.height + 6 : 0
    width: Math.min(implicitWidth, 320)

    contentItem: Text {
        text: tip.text
        font: tip.font
        color: Look.text
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    background: PopupFrame {
        radius: Look.radius6
    }
}
