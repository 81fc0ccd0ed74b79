import QtQuick
import Ostrel

// Files the note it was opened for (`noteId`), or the running recording when it
// was opened while no note was open, into a folder named here. The name is
// trimmed before it is cut to length.
SheetFrame {
    id: sheet

    property string noteId

    signal moveNote(string folder)
    signal fileSession(string folder)

    primaryEnabled: SheetRules.nameEnabled(name.text)
    onPrimaryRequested: {
        const folder = SheetRules.folderName(name.text)
        if (SheetRules.contextOnSession(AppModel.session.active, sheet.noteId))
            sheet.fileSession(folder)
        else
            sheet.moveNote(folder)
    }

    SheetTitle {
        text: LangStore.t("새 폴더로 옮기기", "Move to new folder")
    }
    SheetField {
        id: name

        objectName: "folderName"
        focus: true
        placeholderText: LangStore.t("폴더 이름", "Folder name")
    }
    SheetButtons {
        width: parent.width
        saveLabel: LangStore.t("옮기기", "Move")
        disabled: !sheet.primaryEnabled
        onSave: sheet.primaryRequested()
        onCancel: sheet.closeRequested()
    }
}
