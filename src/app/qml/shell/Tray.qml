import QtQuick
import Qt.labs.platform as Platform
import Ostrel

// The tray icon: the waveform while idle, the record mark while a recording
// exists. Where the desktop has no tray (`available` false) nothing is shown
// and everything stays reachable from the main window. `menu` is always set;
// its content is the recording side's menu, filled in at `entries`.
Platform.SystemTrayIcon {
    id: tray

    required property ShellCommands commands
    // The tray menu's items, built by its owner (a list of Platform.MenuItem).
    default property alias entries: trayMenu.data

    signal openMainWindow

    visible: available
    tooltip: "Ostrel"
    icon.source: Icons.url(tray.commands.traySymbol)
    onActivated: reason => {
        if (reason === Platform.SystemTrayIcon.Trigger)
            tray.openMainWindow()
    }

    menu: Platform.Menu {
        id: trayMenu
        objectName: "trayMenu"
    }
}
