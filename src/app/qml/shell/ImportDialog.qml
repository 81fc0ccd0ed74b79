import QtQuick
import QtQuick.Dialogs
import Ostrel

// The open dialog of the audio import: one audio or movie file, whose import
// the model starts for the last kind recorded.
FileDialog {
    id: dialog

    fileMode: FileDialog.OpenFile

    // Texts are taken when it opens, in the language of that moment.
    function ask() {
        dialog.title = StartTexts.importMessage()
        dialog.nameFilters = StartTexts.importFilters()
        dialog.open()
    }

    onAccepted: AppModel.importFile(dialog.selectedFile, AppModel.settings.lastKind)
}
