import QtQuick
import QtQuick.Dialogs
import Ostrel

// The save dialog behind the note panel's export menu (the share model's
// `exportAsked`). The share model decides what it offers (title, name, folder,
// filter) and writes the chosen file; a failed write comes back as the notice.
FileDialog {
    id: dialog

    // The file kind being exported while the dialog is up.
    property string kind: ""

    fileMode: FileDialog.SaveFile
    // The dialog's own button reads "Open" in every mode unless told.
    acceptLabel: LangText.t("저장", "Save")
    rejectLabel: LangText.t("취소", "Cancel")

    // Opens the dialog for one kind; nothing happens when the note has nothing of it.
    function ask(kind) {
        const offer = AppModel.share.saveDialog(kind)
        if (!offer)
            return
        dialog.kind = kind
        dialog.title = offer.title
        dialog.nameFilters = offer.filters
        dialog.defaultSuffix = offer.suffix
        dialog.currentFolder = offer.folder
        dialog.selectedFile = offer.file
        dialog.open()
    }

    onAccepted: AppModel.share.saveAs(dialog.kind, dialog.selectedFile)
}
