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

    spacing: Look.space8

    // Each chip within the row's width: the widest are cut first.
    readonly property var shownChips: [kindChip, startChip, sourceChip, folderLabel, contextLabel]
    readonly property var fitted: PanelKit.chipWidths(shownChips.map(c => c.naturalWidth), width, spacing)
    function widthOf(chip: Chip): real {
        return chips.fitted[chips.shownChips.indexOf(chip)]
    }

    ChipLabel {
        id: kindChip
        maximumWidth: chips.widthOf(kindChip)
        objectName: "kindChip"
        symbol: chips.view.kindSymbol
        text: chips.view.kindChip
    }
    ChipLabel {
        id: startChip
        maximumWidth: chips.widthOf(startChip)
        objectName: "startChip"
        symbol: "calendar"
        text: chips.view.startChip
    }
    ChipLabel {
        id: sourceChip
        maximumWidth: chips.widthOf(sourceChip)
        objectName: "sourceChip"
        symbol: "headphones"
        text: chips.view.sourceChip
    }
    AbstractButton {
        id: folderButton
        objectName: "folderChip"
        implicitWidth: folderLabel.width
        implicitHeight: folderLabel.height
        onClicked: folderMenu.open()

        // A child rather than the content item, so the row can measure it.
        ChipLabel {
            id: folderLabel
            maximumWidth: chips.widthOf(folderLabel)
            symbol: "folder"
            text: chips.view.folderChip
            menu: true
        }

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
        implicitWidth: contextLabel.width
        implicitHeight: contextLabel.height
        onClicked: chips.sheetAsked(SheetKind.Context)

        ChipLabel {
            id: contextLabel
            maximumWidth: chips.widthOf(contextLabel)
            symbol: "text.justify.left"
            text: chips.view.contextChip
        }
    }
}
