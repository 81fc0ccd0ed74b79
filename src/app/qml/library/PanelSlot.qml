import QtQuick
import Ostrel

// One sliding panel's view, loaded by file; its `close` and `sheetAsked`
// signals end up here. While the view is not part of the build a bare panel with a
// close control stands in.
Item {
    id: slot

    property string view

    signal close
    // A sheet of the main window (a SheetKind) the view asks for.
    signal sheetAsked(int kind)

    Loader {
        id: loader
        anchors.fill: parent
        active: ViewFiles.exists(slot.view)
        source: active ? ViewFiles.url(slot.view) : ""
    }
    Connections {
        target: loader.item
        ignoreUnknownSignals: true
        function onClose() { slot.close() }
        function onSheetAsked(kind) { slot.sheetAsked(kind) }
    }
    PanelTopBar {
        visible: !loader.active
        width: parent.width
        expanded: AppModel.window.panelExpanded
        onClose: slot.close()
        onToggleSize: AppModel.window.panelExpanded = !AppModel.window.panelExpanded
    }
}
