import QtQuick
import QtQuick.Layouts
import Ostrel

// The row at the top of the note and recording panels: close, expand or
// restore, and the owner's trailing content at the right end. The owner binds
// `expanded` to the model and flips it on `toggleSize`.
Item {
    id: bar

    property bool expanded: false
    default property alias trailing: trailingRow.data

    signal close
    signal toggleSize

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 20

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 14

        SymbolButton {
            objectName: "closeButton"
            symbol: PanelKit.closeSymbol()
            help: PanelKit.closeHelp()
            onClicked: bar.close()
        }
        SymbolButton {
            objectName: "sizeButton"
            symbol: PanelKit.sizeSymbol(bar.expanded)
            help: PanelKit.sizeHelp(bar.expanded)
            onClicked: bar.toggleSize()
        }
        Item {
            Layout.fillWidth: true
        }
        Row {
            id: trailingRow
            spacing: 14
        }
    }
}
