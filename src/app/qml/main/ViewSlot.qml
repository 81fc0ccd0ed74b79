import QtQuick
import Ostrel

// A view of another area, loaded by file when that file is part of the
// build; empty (and zero-sized) while it is not.
Loader {
    property string view

    active: ViewFiles.exists(view)
    source: active ? ViewFiles.url(view) : ""
}
