import QtQuick
import Ostrel

// A sheet's title line.
Text {
    width: parent ? parent.width : implicitWidth
    font: Look.title
    color: Look.text
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
}
