import QtQuick
import Ostrel

// A sheet's explanation, in the dimmed text colour; wraps, never cut.
Text {
    width: parent ? parent.width : implicitWidth
    font: Look.caption
    color: Look.textSecondary
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
}
