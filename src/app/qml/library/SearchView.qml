import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Ostrel

// The search panel as a sheet of the main window, shown while the library's
// search is open. Opening it focuses the field and searches the kept text
// again; Close, Escape or opening a result only close it.
Popup {
    id: sheet

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 620
    height: 460
    padding: 0
    modal: true
    T.Overlay.modal: Veil {}
    focus: true
    closePolicy: Popup.CloseOnEscape
    visible: AppModel.library.searchOpen

    background: Rectangle {
        color: Look.bg
        radius: Look.radius12
        border.color: Look.outline
    }

    onOpened: {
        (sheet.contentItem as SearchPanel).focusField()
        AppModel.library.searchAgain()
    }
    onClosed: AppModel.library.searchOpen = false

    contentItem: SearchPanel {
        text: AppModel.library.searchText
        results: AppModel.library.searchResults // qmllint disable
        searching: AppModel.library.searching
        onEdited: text => AppModel.library.searchText = text
        onOpened: recordingId => AppModel.openSearchResult(recordingId)
        onClosed: AppModel.library.searchOpen = false
    }
}
