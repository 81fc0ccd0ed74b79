import QtQuick
import Ostrel

// The dim behind a modal sheet or alert (a popup's Overlay.modal): it darkens
// the window in both looks.
Rectangle {
    color: Look.veil
}
