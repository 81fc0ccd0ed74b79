import QtQuick
import Ostrel

// The search panel as a sheet of the main window, shown while the library's
// search is open. Opening it focuses the field and searches the kept text
// again; Close, Escape or opening a result only close it.
ModalSheet {
    id: sheet

    width: 620
    height: 460
    wanted: AppModel.library.searchOpen

    onOpened: {
        (sheet.bodyItem as SearchPanel).focusField()
        AppModel.library.searchAgain()
    }
    onDismissed: AppModel.library.searchOpen = false

    body: SearchPanel {
        text: AppModel.library.searchText
        results: AppModel.library.searchResults // qmllint disable
        searching: AppModel.library.searching
        onEdited: text => AppModel.library.searchText = text
        onOpened: recordingId => AppModel.openSearchResult(recordingId)
        onClosed: AppModel.library.searchOpen = false
    }
}
