import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import QtQuick.Templates as T
import Qt.labs.platform as Platform
import Ostrel

// The main window: the sidebar and the main area side by side, the menu bar,
// and every sheet and alert the model raises (consent, sign-in, the general
// sheet, search, the notice). It also owns the settings window and the tray
// icon, which outlive a closed main window.
LookWindow {
    id: root

    objectName: "mainWindow"
    title: "Ostrel"
    minimumWidth: 980
    minimumHeight: 620
    width: 1180
    height: 760
    visible: true

    // Shows a window, or brings it to the front when it is already shown.
    function bringToFront(window) {
        if (window.visible)
            window.raise()
        else
            window.show()
        window.requestActivate()
    }

    ShellCommands {
        id: commands
        objectName: "commands"
        model: AppModel
        onSettingsRequested: {
            settings.active = true
            root.bringToFront(settings.item as Window)
        }
        onQuitRequested: Qt.quit()
        onImportRequested: importDialog.open()
    }

    menuBar: AppMenuBar {
        commands: commands
    }

    CommandKeys {
        commands: commands
    }

    content: Component {
        SplitView {
            objectName: "split"
            orientation: Qt.Horizontal

            // A hairline that is easier to grab than it looks.
            handle: Item {
                implicitWidth: 5
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 1
                    height: parent.height
                    color: Look.outline
                }
            }

            NavSidebar {
                objectName: "sidebar"
                SplitView.minimumWidth: 200
                SplitView.preferredWidth: 236
                SplitView.maximumWidth: 300
            }
            MainArea {
                objectName: "mainArea"
                SplitView.fillWidth: true
            }
        }
    }

    Component.onCompleted: AppModel.installKeys()

    ConsentSheet {
        objectName: "consentSheet"
    }

    // The sign-in sheet: open while the account flow shows a screen; closing
    // it by hand counts as the user dismissing it.
    Popup {
        objectName: "authSheet"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        visible: AppModel.account.screen !== 0
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape
        padding: 0
        onClosed: {
            if (AppModel.account.screen !== 0)
                AppModel.account.dismiss()
        }
        background: Rectangle {
            color: Look.bg
            radius: 12
            border.width: 1
            border.color: Look.outline
        }
        // The sign-in screens go here.
        contentItem: Item {
            implicitWidth: 420
            implicitHeight: 320
        }
    }

    SheetHost {
        objectName: "sheetHost"
        kind: AppModel.window.sheet
        sheetId: AppModel.window.sheetId
        content: sheetPages
        onDismissed: AppModel.window.closeSheet()
    }

    // Each general sheet's page, chosen by kind.
    Component {
        id: sheetPages
        SheetPage {
            implicitHeight: 160
        }
    }

    // The search panel: open while search is asked for.
    Popup {
        objectName: "searchPanel"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        visible: AppModel.library.searchOpen
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        padding: 0
        onClosed: AppModel.library.searchOpen = false
        background: Rectangle {
            color: Look.bg
            radius: 12
            border.width: 1
            border.color: Look.outline
        }
        contentItem: Item {
            implicitWidth: 560
            implicitHeight: 420
        }
    }

    NoticeAlert {
        objectName: "notice"
    }

    FileDialog {
        id: importDialog
        title: LangStore.english ? "Import audio file" : "소리 파일 가져오기"
        nameFilters: [(LangStore.english ? "Audio files" : "소리 파일") + " (*.m4a *.mp3 *.wav *.aac *.flac *.ogg *.opus *.webm *.mp4)"]
        onAccepted: AppModel.importFile(importDialog.selectedFile, AppModel.settings.lastKind)
    }

    // The settings window is built the first time it is asked for.
    Loader {
        id: settings
        active: false
        sourceComponent: SettingsWindow {
            visible: false
        }
    }

    Tray {
        objectName: "tray"
        commands: commands
        onOpenMainWindow: root.bringToFront(root)

        Platform.MenuItem {
            text: LangStore.english ? "Open Ostrel" : "Ostrel 열기"
            onTriggered: root.bringToFront(root)
        }
        Platform.MenuItem {
            text: commands.revision >= 0 && commands.label(ShellCommands.Quit)
            onTriggered: Qt.quit()
        }
    }
}
