pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// What is being recorded and where its note goes: kind, start, sources, the
// folder menu and the context button.
Row {
    id: chips

    required property RecordingView view

    // The new-folder and context sheets; the owner opens them.
    signal sheetAsked(int kind)

    spacing: 8

    ChipLabel {
        objectName: "kindChip"
        symbol: chips.view.kindSymbol
        text: chips.view.kindChip
    }
    ChipLabel {
        objectName: "startChip"
        symbol: "calendar"
        text: chips.view.startChip
    }
    ChipLabel {
        objectName: "sourceChip"
        symbol: "headphones"
        text: chips.view.sourceChip
    }
    AbstractButton {
        id: folderButton
        objectName: "folderChip"
        contentItem: ChipLabel {
            symbol: "folder"
            text: chips.view.folderChip
            menu: true
        }
        onClicked: folderMenu.open()

        ChoiceMenu {
            id: folderMenu
            objectName: "folderMenu"
            y: folderButton.height + 4
            entries: chips.view.folderEntries
            extra: LangStore.t("새 폴더…", "New folder…")
            onChosen: index => index < 0 ? chips.sheetAsked(SheetKind.NewFolder) : chips.view.chooseFolder(index)
        }
    }
    AbstractButton {
        id: contextButton
        objectName: "contextChip"
        hoverEnabled: true
        HoverHelp {
            visible: contextButton.hovered
            text: RecordingKit.contextHelp()
        }
        contentItem: ChipLabel {
            symbol: "text.justify.left"
            text: chips.view.contextChip
        }
        onClicked: chips.sheetAsked(SheetKind.Context)
    }
}
