import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A menu in the theme: a rounded, shadowed card kept clear of the window's
// edges, its rows drawn by LookMenuItem (declare items as LookMenuItem too).
// A menu that may never be opened gives its rows as `rows` instead: they are
// made the first time it opens, so a window full of menus starts with frames only.
Menu {
    id: menu

    // A component whose root is a MenuRows.
    property Component rows

    // Makes the rows of `rows` now, once; opening the menu calls it.
    function makeRows() {
        if (!menu.rows || menu.rowsMade)
            return
        menu.rowsMade = true
        const made = menu.rows.createObject(menu) as MenuRows
        for (let i = 0; i < made.entries.length; ++i)
            menu.addItem(made.entries[i] as Item)
        // Laid out before the menu measures itself for this opening.
        const list = menu.contentItem as ListView
        list.forceLayout()
    }

    // Whether the rows of `rows` were made.
    property bool rowsMade: false

    onAboutToShow: menu.makeRows()

    margins: Look.space8
    padding: Look.space5
    overlap: 0
    font: Look.body
    delegate: LookMenuItem {}

    background: PopupFrame {
        implicitWidth: 200
        implicitHeight: 28
    }
}
