import QtQuick
import Ostrel

// The row that ends most sheets: Cancel (Esc) and the primary button (Return,
// only while enabled) at the trailing edge. Cancel asks the host to close the
// sheet; the primary action decides itself whether the sheet closes.
Item {
    id: buttons

    property string saveLabel
    property bool disabled: false

    signal save
    signal cancel

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row

        anchors.right: parent.right
        spacing: Look.space8

        PillButton {
            objectName: "sheetCancel"
            text: LangText.t("취소", "Cancel")
            onClicked: buttons.cancel()
        }
        PillButton {
            objectName: "sheetPrimary"
            kind: Look.Filled
            enabled: !buttons.disabled
            text: buttons.saveLabel
            onClicked: buttons.save()
        }
    }
}
