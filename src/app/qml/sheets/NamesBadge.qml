import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The names check's badge in the document tab's top row: a spinner while a
// check runs, else a button that runs the first check or opens the sheet, in
// the caution tone while suggestions wait. `names` is the check (checking,
// loaded, pendingCount), the model's own unless given; `check` and `open` run
// the model's check and open the names sheet.
Item {
    id: badge

    property var names: AppModel.names
    readonly property int form: NamesTexts.badge(names !== null && names.checking, names !== null && names.loaded,
                                                 names !== null ? names.pendingCount : 0)
    readonly property int pending: names !== null ? names.pendingCount : 0

    signal check
    signal open

    onCheck: AppModel.names.checkNames()
    onOpen: AppModel.openSheet(SheetKind.Names)

    implicitWidth: form === NamesTexts.BadgeChecking ? checking.implicitWidth : button.implicitWidth
    implicitHeight: Math.max(checking.implicitHeight, button.implicitHeight)

    Row {
        id: checking

        anchors.verticalCenter: parent.verticalCenter
        visible: badge.form === NamesTexts.BadgeChecking
        spacing: Look.space4

        BusyIndicator {
            anchors.verticalCenter: parent.verticalCenter
            running: checking.visible
            width: 12
            height: 12
            padding: 0
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: LangText.follow(NamesTexts.badgeText(NamesTexts.BadgeChecking, 0))
            font: Look.caption
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
    }
    PillButton {
        id: button

        objectName: "namesBadge"
        anchors.verticalCenter: parent.verticalCenter
        visible: badge.form !== NamesTexts.BadgeChecking
        kind: Look.Quiet
        small: true
        text: LangText.follow(NamesTexts.badgeText(badge.form, badge.pending))
        hoverEnabled: true
        HoverHelp {
            visible: button.hovered
            text: LangText.follow(NamesTexts.badgeHelp(badge.form))
        }
        Component.onCompleted: tone = Qt.binding(() => badge.form === NamesTexts.BadgePending ? Look.caution
                                                                                           : Look.textSecondary)
        onClicked: badge.form === NamesTexts.BadgeCheck ? badge.check() : badge.open()
    }
}
