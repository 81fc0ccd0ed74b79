import QtQuick
import Ostrel

// Files the open note, or the running recording while no note is open, into a
// folder named here. The name is trimmed before it is cut to length.
SheetFrame {
    id: sheet

    signal moveNote(string folder)
    signal fileSession(string folder)

    primaryEnabled: SheetRules.nameEnabled(name.text)
    onPrimaryRequested: {
        const folder = SheetRules.folderName(name.text)
        if (SheetRules.contextOnSession(AppModel.session.active, AppModel.window.selection))
            sheet.fileSession(folder)
        else
            sheet.moveNote(folder)
    }

    SheetTitle {
        text: LangText.t("새 폴더로 옮기기", "Move to new folder")
    }
    SheetField {
        id: name

        objectName: "folderName"
        focus: true
        placeholderText: LangText.t("폴더 이름", "Folder name")
    }
    SheetButtons {
        width: parent.width
        saveLabel: LangText.t("옮기기", "Move")
        disabled: !sheet.primaryEnabled
        onSave: sheet.primaryRequested()
        onCancel: sheet.closeRequested()
    }
}
