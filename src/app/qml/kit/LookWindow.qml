import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A top-level window with the theme applied: background, body font and a
// palette for the controls inside, and its `content` built under LangRedraw so
// a change of the UI language rebuilds it.
ApplicationWindow {
    id: window

    property Component content

    // Builds the content afresh, as a language change does (local view state
    // such as typed text starts over).
    function rebuild() {
        redraw.active = false
        redraw.active = true
    }

    color: Look.bg
    font: Look.body

    palette.window: Look.bg
    palette.windowText: Look.text
    palette.base: Look.bg
    palette.alternateBase: Look.surface
    palette.text: Look.text
    palette.button: Look.surface
    palette.buttonText: Look.text
    palette.brightText: Look.onAccent
    palette.highlight: Look.accent
    palette.highlightedText: Look.onAccent
    palette.placeholderText: Look.textTertiary
    palette.toolTipBase: Look.surface
    palette.toolTipText: Look.text
    palette.light: Look.surface
    palette.midlight: Look.sunken
    palette.mid: Look.outline
    palette.dark: Look.textTertiary
    palette.shadow: Look.outline

    LangRedraw {
        id: redraw
        objectName: "content"
        anchors.fill: parent
        sourceComponent: window.content
    }
}
