pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// The leading column: the product's mark, search, all notes, to-dos, the
// recordings waiting on this computer, the folders with their counts, and a
// card with the outside recorder's state, the last server error and the
// settings link. Opening a folder or all notes closes the open note.
Rectangle {
    id: sidebar

    signal settingsRequested

    function showAllNotes() {
        AppModel.library.showTodos = false
        AppModel.library.folderFilter = ""
        AppModel.window.selection = ""
    }
    function openFolder(name) {
        AppModel.library.showTodos = false
        AppModel.library.folderFilter = name
        AppModel.window.selection = ""
    }

    color: Look.surface

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Look.space10
        spacing: Look.space2

        Row {
            Layout.leftMargin: Look.space10
            Layout.rightMargin: Look.space10
            Layout.topMargin: Look.space6
            Layout.bottomMargin: Look.space12
            spacing: Look.space8
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                radius: Look.radius6
                color: Look.accent
                Symbol {
                    anchors.centerIn: parent
                    name: "waveform"
                    size: 13
                    tint: Look.onAccent
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Ostrel"
                font: Look.subheading
                color: Look.text
                textFormat: Text.PlainText
            }
        }

        NavRow {
            objectName: "searchRow"
            Layout.fillWidth: true
            symbol: "magnifyingglass"
            text: LangStore.t("찾기", "Search")
            trailing: "Ctrl+K"
            onClicked: AppModel.library.searchOpen = true
        }
        NavRow {
            objectName: "allNotesRow"
            Layout.fillWidth: true
            symbol: "house"
            text: LangStore.t("모든 노트", "All notes")
            selected: NavRules.allNotesSelected(AppModel.library.showTodos, AppModel.library.folderFilter)
            onClicked: sidebar.showAllNotes()
        }
        NavRow {
            objectName: "todosRow"
            Layout.fillWidth: true
            symbol: "checklist"
            text: LangStore.t("할 일", "To-dos")
            selected: AppModel.library.showTodos
            onClicked: AppModel.openTodos()
        }
        NavRow {
            objectName: "waitingRow"
            Layout.fillWidth: true
            visible: AppModel.waiting.count > 0
            symbol: "tray.and.arrow.up"
            text: LangStore.t("이 컴퓨터에 남은 녹음", "On this computer")
            trailing: String(AppModel.waiting.count)
            onClicked: sidebar.showAllNotes()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Look.space10
            Layout.rightMargin: Look.space10
            Layout.topMargin: Look.space18
            Layout.bottomMargin: Look.space4
            Text {
                text: LangStore.t("폴더", "Folders")
                font: Look.captionStrong
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
            Item {
                Layout.fillWidth: true
            }
            SymbolButton {
                objectName: "newFolderButton"
                symbol: "plus"
                help: LangStore.t("보고 있는 노트를 새 폴더로 옮깁니다", "Move the open note to a new folder")
                enabled: NavRules.canMoveToNewFolder(AppModel.window.selection, AppModel.session.active)
                opacity: enabled ? 1 : 0.4
                onClicked: AppModel.openSheet(SheetKind.NewFolder)
            }
        }
        Text {
            objectName: "noFolders"
            visible: folderList.count === 0
            Layout.fillWidth: true
            Layout.leftMargin: Look.space10
            Layout.rightMargin: Look.space10
            text: LangStore.t("노트를 폴더에 넣으면 여기에 나옵니다.", "Folders you put notes in appear here.")
            font: Look.caption
            color: Look.textTertiary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        ListView {
            id: folderList
            objectName: "folderList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Look.space2
            model: AppModel.library.folders // qmllint disable
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: NavRow {
                id: folderRow
                required property string name
                required property int noteCount
                objectName: "folder-" + folderRow.name
                width: folderList.width
                symbol: "folder"
                text: folderRow.name
                trailing: String(folderRow.noteCount)
                selected: NavRules.folderSelected(AppModel.library.showTodos, AppModel.library.folderFilter, folderRow.name)
                onClicked: sidebar.openFolder(folderRow.name)
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: card.implicitHeight + 20
            radius: Look.radius14
            color: Look.bg
            border.color: Look.outline
            border.width: 1
            Column {
                id: card
                x: 10
                y: 10
                width: parent.width - 20
                spacing: Look.space8
                ViewSlot {
                    view: "recording/TiroBadge.qml"
                }
                Row {
                    objectName: "serverError"
                    visible: AppModel.window.serverError.length > 0
                    width: parent.width
                    spacing: Look.space5
                    Symbol {
                        name: "exclamationmark.triangle"
                        size: 12
                        tint: Look.danger
                    }
                    Text {
                        width: parent.width - 17
                        text: AppModel.window.serverError
                        font: Look.caption
                        color: Look.danger
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
                AbstractButton {
                    objectName: "settingsLink"
                    opacity: down ? Look.pillPressedOpacity : 1
                    contentItem: Row {
                        spacing: Look.space5
                        Symbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "gearshape"
                            size: 13
                        }
                        Text {
                            text: LangStore.t("설정", "Settings")
                            font: Look.callout
                            color: Look.text
                            textFormat: Text.PlainText
                        }
                    }
                    onClicked: sidebar.settingsRequested()
                }
            }
        }
    }
}
