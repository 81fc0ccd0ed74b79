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
        anchors.leftMargin: Look.space16
        anchors.rightMargin: Look.space16
        anchors.topMargin: Look.space10
        anchors.bottomMargin: Look.space10
        spacing: Look.space14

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
            spacing: Look.space14
        }
    }
}
