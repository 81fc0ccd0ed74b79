import QtQuick
import Ostrel

// A pane's background: a click on it ends the open in-place edit. Put it
// under the pane's content (z -1, filling the pane).
MouseArea {
    required property InlineEdits edits

    onClicked: edits.end()
}
