import QtQuick
import Ostrel

// The notes list's invitation to sign in while signed out: uploads wait, with
// the number of recordings waiting here, and a "Sign in" button.
Rectangle {
    id: banner

    readonly property int waiting: AppModel.pending.count

    implicitHeight: Math.max(row.implicitHeight, signIn.implicitHeight) + 20
    radius: Look.radius14
    color: Look.cautionSoft
    border.width: 1
    border.color: Look.outline

    Row {
        id: row

        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: banner.width - 28 - signIn.width - 8
        spacing: Look.space10

        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "person.crop.circle.badge.exclamationmark"
            tint: Look.caution
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: AccountTexts.bannerTitle()
            font: Look.font(13, Font.DemiBold)
            color: Look.text
            textFormat: Text.PlainText
        }
        Text {
            objectName: "bannerWaiting"
            anchors.verticalCenter: parent.verticalCenter
            visible: banner.waiting > 0
            text: AccountTexts.bannerWaiting(banner.waiting)
            font: Look.callout
            color: Look.textSecondary
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }

    PillButton {
        id: signIn

        objectName: "bannerSignIn"
        anchors.right: parent.right
        anchors.rightMargin: Look.space14
        anchors.verticalCenter: parent.verticalCenter
        kind: Look.Filled
        small: true
        text: AccountTexts.signIn()
        onClicked: AppModel.account.openLogin()
    }
}
