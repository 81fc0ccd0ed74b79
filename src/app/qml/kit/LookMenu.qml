import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A menu in the theme: a rounded, shadowed card kept clear of the window's
// edges, its rows drawn by LookMenuItem (declare items as LookMenuItem too).
Menu {
    id: menu

    margins: Look.space8
    padding: Look.space5
    overlap: 0
    font: Look.body
    delegate: LookMenuItem {}

    background: PopupFrame {
        implicitWidth: 200
        implicitHeight: 28
    }
}
