import QtQuick
import Ostrel

// The frame every general sheet shares: one leading-aligned column, 12 apart,
// padded 22 on every side, as wide as the host makes it.
SheetPage {
    id: frame

    default property alias content: column.data
    readonly property real innerWidth: frame.width - 44

    implicitHeight: column.implicitHeight + 44

    Column {
        id: column

        x: 22
        y: 22
        width: frame.innerWidth
        spacing: Look.space12
    }
}
