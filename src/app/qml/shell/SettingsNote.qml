import QtQuick
import QtQuick.Layouts
import Ostrel

// An explanatory line under a setting.
Text {
    Layout.fillWidth: true
    wrapMode: Text.WordWrap
    font: Look.callout
    color: Look.textSecondary
    textFormat: Text.PlainText
}
