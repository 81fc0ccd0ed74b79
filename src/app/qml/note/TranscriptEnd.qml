pragma ComponentBehavior: Bound
import QtQuick
import Ostrel

// The input gaps after the transcript's last segment; made as the transcript
// list's footer.
Column {
    id: end

    // The list it ends (untyped: the list's own properties are not declared).
    readonly property var list: ListView.view

    x: 34
    width: end.list ? end.list.columnWidth : 0

    Repeater {
        model: end.list ? end.list.gapsAfter : []
        delegate: GapRow {
            required property var modelData
            width: end.width
            gap: modelData
        }
    }
}
