import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The main window: the sidebar and the main area side by side, the menu bar,
// and every sheet and alert the model raises (consent, sign-in, the general
// sheet, search, the notice). It also owns the settings window and the tray
// icon, which outlive a closed main window. What the first frame does not
// show is made the first time it is asked for: the sheets' content, the file
// dialogs and the settings window.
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
        onSettingsRequested: root.openSettings()
        onQuitRequested: Qt.quit()
        onImportRequested: root.openImport()
        onCaptionsToggleRequested: Captions.toggle()
    }

    // For the window's content, which reaches the window through Window.window.
    function openImport() {
        (importDialog.made() as ImportDialog).ask()
    }

    function openSettings() {
        settings.active = true
        root.bringToFront(settings.item as Window)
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
                id: sidebar
                objectName: "sidebar"
                onSettingsRequested: (sidebar.Window.window as Main).openSettings()
                SplitView.minimumWidth: 200
                SplitView.preferredWidth: 236
                SplitView.maximumWidth: 300
            }
            MainArea {
                id: mainArea
                objectName: "mainArea"
                onImportRequested: (mainArea.Window.window as Main).openImport()
                SplitView.fillWidth: true
            }
        }
    }

    Component.onCompleted: AppModel.installKeys()

    ConsentSheet {
        objectName: "consentSheet"
    }

    // The sign-in sheet: open while the account flow shows a screen; closing
    // it by hand counts as the user putting it off ("Later").
    ModalSheet {
        objectName: "authSheet"
        wanted: AppModel.account.screen !== 0
        onDismissed: AppModel.account.dismiss()
        body: AuthSheet {
            objectName: "authScreens"
            focus: true
        }
    }

    SheetRouter {
        objectName: "sheetHost"
    }

    SearchView {
        objectName: "searchPanel"
    }

    NoticeAlert {
        objectName: "notice"
    }

    FirstUse {
        id: importDialog
        owner: root
        component: ImportDialog {
            objectName: "importDialog"
        }
    }

    FirstUse {
        id: exportDialog
        owner: root
        component: ExportDialog {
            objectName: "exportDialog"
        }
    }

    Connections {
        target: AppModel.share
        function onExportAsked(kind) {
            (exportDialog.made() as ExportDialog).ask(kind)
        }
    }

    // The settings window is built the first time it is asked for.
    Loader {
        id: settings
        active: false
        sourceComponent: SettingsWindow {
            visible: false
        }
        onLoaded: (settings.item as SettingsWindow).raiseMainRequested.connect(() => root.bringToFront(root))
    }

    Tray {
        id: tray
        objectName: "tray"
        commands: commands
        onOpenMainWindow: root.bringToFront(root)

        TrayMenuItems {
            menu: tray.menu
            onOpenWindow: root.bringToFront(root)
        }
    }
}
