import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Ostrel

// A modal sheet of the main window: a rounded, outlined card centred in the
// window's overlay over the veil, holding the keyboard while it shows.
// It shows while its owner `wanted`s it and makes its `body` the first time
// it opens, keeping it afterwards, so what was typed is still there at the
// next opening and a sheet never opened costs only its frame. Esc closes it
// (a sheet with its own Esc rule sets another closePolicy); a sheet closed
// while still wanted says `dismissed`, and the owner answers by no longer
// wanting it. The card is the page colour unless `fill` says otherwise.
Popup {
    id: sheet

    // Shown while true. The sheet opens and closes itself to follow it: the
    // popup writes its own `visible` while it opens, which would cut a
    // binding there.
    property bool wanted: false
    // What the sheet shows, made at its first opening.
    property Component body
    // The made body; null until the first opening.
    readonly property Item bodyItem: (sheet.contentItem as Loader).item as Item
    property color fill: Look.bg

    // Closed by the user (Esc, a click outside) or by close() while still wanted.
    signal dismissed

    function follow() {
        if (sheet.wanted)
            sheet.open()
        else
            sheet.close()
    }

    onWantedChanged: sheet.follow()
    Component.onCompleted: {
        if (sheet.wanted)
            sheet.open()
    }
    // Before the popup sizes, places and focuses itself for this opening.
    onAboutToShow: (sheet.contentItem as Loader).active = true
    onClosed: {
        if (sheet.wanted)
            sheet.dismissed()
    }

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    T.Overlay.modal: Veil {}
    focus: true
    closePolicy: Popup.CloseOnEscape
    padding: 0

    background: Rectangle {
        color: sheet.fill
        radius: Look.radius12
        border.width: 1
        border.color: Look.outline
    }

    // Holds the body. No id: the popup makes its content item late, which an id would undo.
    contentItem: Loader {
        active: false
        focus: true
        sourceComponent: sheet.body
    }
}
