import QtQuick
import QtQuick.Layouts
import Ostrel

// The notes page: the top bar over the scrolling list of the library.
ColumnLayout {
    id: page

    signal importRequested

    spacing: 0

    ListTopBar {
        Layout.fillWidth: true
        onSearchRequested: AppModel.library.searchOpen = true
        onImportRequested: page.importRequested()
    }
    NotesList {
        objectName: "notesList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        notes: AppModel.library.notes // qmllint disable
        waiting: AppModel.waiting.list
        waitingCount: AppModel.waiting.count
        folderFilter: AppModel.library.folderFilter
        selection: AppModel.window.selection
        importing: AppModel.window.importing
        signedOut: AppModel.account.accountKind === AccountModel.AccountKind.signedOut
        meetingHint: AppModel.window.meetingHint
        onOpened: recordingId => AppModel.window.selection = recordingId
    }
}
