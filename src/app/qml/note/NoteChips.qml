pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The facts under the note's title: kind, date and length, folder (a menu),
// context and the review count.
Row {
    id: chips

    required property NotePresenter note
    // The user's folders (the model's folder list: a `name` per row).
    required property var folders

    spacing: Look.space8

    // Each chip within the row's width: the widest are cut first.
    readonly property var shownChips: {
        const list = [kindChip, dateChip, folderChip, contextChip]
        if (chips.note.reviewChip.length > 0)
            list.push(reviewChip)
        return list
    }
    readonly property var fitted: PanelKit.chipWidths(shownChips.map(c => c.naturalWidth), width, spacing)
    function widthOf(chip: Chip): real {
        const i = shownChips.indexOf(chip)
        return i < 0 ? 1e9 : fitted[i]
    }

    Chip {
        id: kindChip
        maximumWidth: chips.widthOf(kindChip)
        objectName: "kindChip"
        Symbol { name: chips.note.kindSymbol; size: 13; anchors.verticalCenter: parent.verticalCenter }
        ChipText { text: chips.note.kindName; cut: kindChip.cut }
    }
    Chip {
        id: dateChip
        maximumWidth: chips.widthOf(dateChip)
        objectName: "dateChip"
        Symbol { name: "calendar"; size: 13; anchors.verticalCenter: parent.verticalCenter }
        ChipText { text: chips.note.dateChip; visible: text.length > 0; cut: dateChip.cut }
    }
    Chip {
        id: folderChip
        maximumWidth: chips.widthOf(folderChip)
        objectName: "folderChip"
        Symbol { name: "folder"; size: 13; anchors.verticalCenter: parent.verticalCenter }
        ChipText { text: chips.note.folderChip; cut: folderChip.cut }
        Symbol { name: "chevron.down"; size: 8; anchors.verticalCenter: parent.verticalCenter }
        TapHandler { onTapped: folderMenu.popup() }
        LookMenu {
            id: folderMenu
            // The entries are made the first time the menu opens: the panel
            // is made over several frames, and entries put into the menu
            // while it is being made are never laid out.
            property bool opening: false
            onAboutToShow: folderMenu.opening = true
            LookMenuItem {
                objectName: "folderNone"
                text: NoteRules.folderEntry("", chips.note.folder)
                onTriggered: AppModel.actions.moveToFolder(chips.note.recordingId, "")
            }
            // Inserted after "No folder" as they come: a Repeater's items would
            // land wherever the menu was when the model filled.
            Instantiator {
                active: folderMenu.opening
                model: chips.folders
                delegate: LookMenuItem {
                    required property string name
                    objectName: "folderEntry-" + name
                    text: NoteRules.folderEntry(name, chips.note.folder)
                    onTriggered: AppModel.actions.moveToFolder(chips.note.recordingId, name)
                }
                onObjectAdded: (index, object) => folderMenu.insertItem(index + 1, object as MenuItem)
                onObjectRemoved: (index, object) => folderMenu.removeItem(object as MenuItem)
            }
            MenuSeparator { objectName: "folderSeparator" }
            LookMenuItem {
                text: LangStore.t("새 폴더…", "New folder…")
                onTriggered: chips.note.sheetRequested(SheetKind.NewFolder, "")
            }
        }
    }
    Chip {
        id: contextChip
        maximumWidth: chips.widthOf(contextChip)
        objectName: "contextChip"
        Symbol { name: "text.justify.left"; size: 13; anchors.verticalCenter: parent.verticalCenter }
        ChipText { text: chips.note.contextChip; cut: contextChip.cut }
        HoverHandler { id: contextHover }
        TapHandler { onTapped: chips.note.sheetRequested(SheetKind.Context, "") }
        HoverHelp {
            visible: contextHover.hovered
            text: LangStore.t("참석자, 주제, 자주 나올 이름과 용어. 글을 바로잡고 문서를 만들 때 참고합니다.",
                              "Attendees, topics, names and terms likely to come up. Used to correct the text and make the document.")
        }
    }
    Chip {
        id: reviewChip
        maximumWidth: chips.widthOf(reviewChip)
        objectName: "reviewChip"
        visible: chips.note.reviewChip.length > 0
        Symbol { name: "exclamationmark.circle"; size: 13; tint: Look.caution; anchors.verticalCenter: parent.verticalCenter }
        ChipText { text: chips.note.reviewChip; color: Look.caution; cut: reviewChip.cut }
    }
}
