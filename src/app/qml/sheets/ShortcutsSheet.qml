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

    implicitHeight: column.implicitHeight + 44

    Column {
        id: column

        x: 22
        y: 22
        width: page.width - 44
        spacing: 12

        Text {
            text: LangText.follow(Shortcuts.title())
            font: Look.title
            color: Look.text
            textFormat: Text.PlainText
        }

        // Keys and texts alternate: even cells are keys, odd ones what they do.
        GridLayout {
            objectName: "shortcutRows"
            width: column.width
            columns: 2
            columnSpacing: 20
            rowSpacing: 7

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

        Item {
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
