pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel

// The keyboard shortcuts card: the keys and what they do, and Close (also
// Return, through the host).
SheetPage {
    id: page

    // Built once with the sheet, in the language of that moment.
    readonly property var rows: LangText.follow(Shortcuts.list())
    readonly property font keysFont: Qt.font({ family: "monospace", pixelSize: 13 })

    implicitHeight: titleText.implicitHeight + grid.implicitHeight + closeRow.height + column.spacing * 2 + 44

    Column {
        id: column

        x: 22
        y: 22
        width: page.width - 44
        spacing: Look.space12

        Text {
            id: titleText
            text: LangText.follow(Shortcuts.title())
            font: Look.title
            color: Look.text
            textFormat: Text.PlainText
        }

        // In a window too low for every row, the rows scroll between the
        // title and Close.
        Flickable {
            id: rowsView
            objectName: "shortcutsScroll"
            width: column.width
            height: Math.max(0, Math.min(grid.implicitHeight, page.height - 44 - column.spacing * 2
                                         - titleText.implicitHeight - closeRow.height))
            contentHeight: grid.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            // Keys and texts alternate: even cells are keys, odd ones what they do.
            GridLayout {
                id: grid
                objectName: "shortcutRows"
                width: rowsView.width
                columns: 2
                columnSpacing: Look.space20
                rowSpacing: Look.space7

                Repeater {
                    model: page.rows.length * 2

                    Text {
                        id: cell

                        required property int index

                        readonly property bool isKeys: cell.index % 2 === 0
                        readonly property var row: page.rows[Math.floor(cell.index / 2)]

                        Layout.fillWidth: !cell.isKeys
                        Layout.alignment: Qt.AlignLeft | Qt.AlignBaseline
                        text: cell.isKeys ? cell.row.keys : cell.row.text
                        font: cell.isKeys ? page.keysFont : Look.body
                        color: cell.isKeys ? Look.textSecondary : Look.text
                        wrapMode: cell.isKeys ? Text.NoWrap : Text.Wrap
                        textFormat: Text.PlainText
                    }
                }
            }
        }

        Item {
            id: closeRow
            width: column.width
            height: close.implicitHeight

            PillButton {
                id: close

                objectName: "shortcutsClose"
                anchors.right: parent.right
                kind: Look.Filled
                text: LangText.follow(Shortcuts.close())
                onClicked: page.closeRequested()
            }
        }
    }
}
