import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The one general sheet of the main window: a modal sheet, shown while
// `sheetId` is set. `content` builds a SheetPage for
// `kind`; it is built afresh whenever the identity changes, so a sheet for
// other data starts with fresh local state, while a new value with the same
// identity keeps it, and dropped when the sheet closes. A change of the UI
// language only re-labels the page (its texts go through LangText): what the
// user typed stays. Return and Esc act as SheetKind says; the owner clears the
// sheet on `dismissed`.
ModalSheet {
    id: host

    property int kind: SheetKind.None
    property string sheetId
    property Component content
    // The built SheetPage, null while none is.
    readonly property var page: host.bodyItem ? (host.bodyItem as Loader).item : null

    function keyPressed(event, focused) {
        let action = SheetKind.Pass
        if (event.key === Qt.Key_Escape) {
            action = SheetKind.escapeAction(host.kind)
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            action = SheetKind.returnAction(host.kind, host.page !== null && host.page.primaryEnabled,
                                            focused instanceof TextEdit)
        }
        if (action === SheetKind.Close)
            host.dismissed()
        else if (action === SheetKind.Primary)
            host.page.primaryRequested()
        event.accepted = action !== SheetKind.Pass
    }

    wanted: host.kind !== SheetKind.None && host.sheetId.length > 0
    // Esc acts as SheetKind says (keyPressed).
    closePolicy: Popup.NoAutoClose
    width: SheetKind.width(host.kind)
    // Never taller than the window: a long sheet scrolls inside.
    height: Math.min(SheetKind.height(host.kind) > 0 ? SheetKind.height(host.kind) : implicitHeight,
                     parent ? parent.height - 24 : implicitHeight)

    // The style's own controls in the sheets (radio buttons, pickers, scroll
    // bars, spinners) draw with the theme's colours, also where the sheet is
    // shown over a window that sets no palette of its own.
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

    Connections {
        target: host.page
        ignoreUnknownSignals: true
        function onCloseRequested() {
            host.dismissed()
        }
    }

    // The Qt 6.4 linter takes this file's ids for context lookups inside a
    // component made later; they resolve as usual at run time.
    // qmllint disable unqualified
    body: Loader {
        id: pages

        // The identity the page was last built for.
        property string builtFor: host.sheetId

        focus: true
        active: host.visible
        sourceComponent: host.content
        Keys.onPressed: event => host.keyPressed(event, pages.Window.activeFocusItem)
        onLoaded: pages.item.focus = true
        onBuiltForChanged: {
            if (!pages.active)
                return
            pages.active = false
            pages.active = Qt.binding(() => host.visible)
        }
    }
}
