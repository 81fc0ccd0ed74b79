pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The facts under the note's title: kind, date and length, folder (a menu),
// context and the review count.
Row {
    id: chips

    required property NotePresenter note
    property var folders: []

    spacing: 8

    Chip {
        objectName: "kindChip"
        Symbol { name: chips.note.kindSymbol; size: 13; anchors.verticalCenter: parent.verticalCenter }
        ChipText { text: chips.note.kindName }
    }
    Chip {
        objectName: "dateChip"
        Symbol { name: "calendar"; size: 13; anchors.verticalCenter: parent.verticalCenter }
        ChipText { text: chips.note.dateChip; visible: text.length > 0 }
    }
    Chip {
        objectName: "folderChip"
        Symbol { name: "folder"; size: 13; anchors.verticalCenter: parent.verticalCenter }
        ChipText { text: chips.note.folderChip }
        Symbol { name: "chevron.down"; size: 8; anchors.verticalCenter: parent.verticalCenter }
        TapHandler { onTapped: folderMenu.popup() }
        LookMenu {
            id: folderMenu
            LookMenuItem {
                text: (chips.note.folder.length === 0 ? "✓ " : "") + LangStore.t("폴더 없음", "No folder")
                onTriggered: chips.note.actionRequested("moveToFolder", undefined)
            }
            Repeater {
                model: chips.folders
                delegate: LookMenuItem {
                    required property string modelData
                    text: (chips.note.folder === modelData ? "✓ " : "") + modelData
                    onTriggered: chips.note.actionRequested("moveToFolder", modelData)
                }
            }
            MenuSeparator {}
            LookMenuItem {
                text: LangStore.t("새 폴더…", "New folder…")
                onTriggered: chips.note.sheetRequested("newFolder", "")
            }
        }
    }
    Chip {
        objectName: "contextChip"
        Symbol { name: "text.justify.left"; size: 13; anchors.verticalCenter: parent.verticalCenter }
        ChipText { text: chips.note.contextChip }
        HoverHandler { id: contextHover }
        TapHandler { onTapped: chips.note.sheetRequested("context", "") }
        HoverHelp {
            visible: contextHover.hovered
            text: LangStore.t("참석자, 주제, 자주 나올 이름과 용어. 글을 바로잡고 문서를 만들 때 참고합니다.",
                              "Attendees, topics, names and terms likely to come up. Used to correct the text and make the document.")
        }
    }
    Chip {
        objectName: "reviewChip"
        visible: chips.note.reviewChip.length > 0
        Symbol { name: "exclamationmark.circle"; size: 13; tint: Look.caution; anchors.verticalCenter: parent.verticalCenter }
        ChipText { text: chips.note.reviewChip; color: Look.caution }
    }
}
