import QtQuick
import Ostrel

// A view of another area, loaded by file when that file is part of the
// build; empty (and zero-sized) while it is not.
Loader {
    property string view

    // A loader keeps the height of the view it last held: the slot is as high
    // as what it shows, and nothing once it is emptied.
    height: item ? (item as Item).implicitHeight : 0
    active: ViewFiles.exists(view)
    source: active ? ViewFiles.url(view) : ""
}
