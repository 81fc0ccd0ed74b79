import QtQuick
import Ostrel

// A root's content, built again whenever the UI language changes: every text
// is chosen afresh, and local view state (typing, focus) starts over.
Loader {
    id: redraw

    // The language the content was last built in.
    property string builtFor: LangStore.lang

    onBuiltForChanged: {
        redraw.active = false
        redraw.active = true
    }
}
