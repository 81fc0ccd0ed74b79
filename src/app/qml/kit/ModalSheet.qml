import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Ostrel

// A modal sheet of the main window: a rounded, outlined card centred in the
// window's overlay over the veil, holding the keyboard while it shows. Esc
// closes it (a sheet with its own Esc rule sets another closePolicy); the
// owner answers `closed`. The card is the page colour unless `fill` says
// otherwise.
Popup {
    id: sheet

    property color fill: Look.bg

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
}
