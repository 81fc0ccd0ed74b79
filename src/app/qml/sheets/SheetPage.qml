import QtQuick
import Ostrel

// The root of a general sheet's content in SheetHost: the host asks it for
// its primary action when Return is pressed (`primaryRequested`, only while
// `primaryEnabled`). A sheet with no primary action leaves it disabled. Its
// own Cancel and Close buttons ask the host to close it (`closeRequested`).
FocusScope {
    property bool primaryEnabled: false

    signal primaryRequested
    signal closeRequested
}
