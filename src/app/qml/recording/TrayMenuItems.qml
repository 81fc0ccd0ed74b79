import QtQuick
import Qt.labs.platform as Platform
import Ostrel

// Fills the tray icon's menu with the recording's entries: what records now
// and its controls, or the two starts, then the window, the to-dos and quit.
// The owner gives its platform menu and opens a window on `openWindow`.
QtObject {
    id: filler

    required property Platform.Menu menu

    // No main window is left to bring forward.
    signal openWindow

    readonly property TrayMenu content: TrayMenu {
        model: AppModel
        captions: Captions
        onOpenWindowRequested: filler.openWindow()
        onEntriesChanged: filler.fill()
    }

    property list<QtObject> items
    readonly property Component entry: Component {
        Platform.MenuItem {
            property TrayMenu owner
            property int command: -1
            onTriggered: owner.trigger(command)
        }
    }

    // Same shape (the clock ticking): the texts change in place, so an open
    // menu stays open; else the entries are made anew.
    function fill() {
        const entries = filler.content.entries
        let same = filler.items.length === entries.length
        for (let i = 0; same && i < entries.length; ++i)
            same = filler.items[i].command === entries[i].command && filler.items[i].separator === (entries[i].kind === "separator")
        if (same) {
            for (let i = 0; i < entries.length; ++i)
                filler.items[i].text = entries[i].text
            return
        }
        // A QML list property is not iterable with for…of here.
        for (let i = 0; i < filler.items.length; ++i) {
            const old = filler.items[i]
            filler.menu.removeItem(old)
            old.destroy()
        }
        const made = []
        for (const e of entries) {
            const item = filler.entry.createObject(filler.menu, {
                text: e.text,
                owner: filler.content,
                command: e.command,
                separator: e.kind === "separator",
                // The state line cannot be chosen; no action is ever disabled.
                enabled: e.kind !== "text"
            })
            filler.menu.addItem(item)
            made.push(item)
        }
        filler.items = made
    }

    Component.onCompleted: fill()
}
