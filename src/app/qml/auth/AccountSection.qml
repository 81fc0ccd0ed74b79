import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The settings' account section: the state of the account with "Sign in" or
// "Sign out" where they apply. "Sign in" opens the sign-in sheet in the main
// window and raises that window when it is open (`raiseMain`, the settings
// window's hook).
Column {
    id: section

    readonly property var account: AppModel.account
    readonly property int kind: account.accountKind
    readonly property bool signedIn: AccountTexts.signedIn(kind)

    signal raiseMain

    spacing: Look.space8

    Text {
        text: AccountTexts.sectionTitle()
        font: Look.subheading
        color: Look.text
        textFormat: Text.PlainText
    }

    Row {
        visible: section.signedIn
        width: section.width
        spacing: Look.space8

        Text {
            text: AccountTexts.signedInAs()
            font: Look.body
            color: Look.text
            textFormat: Text.PlainText
        }
        Text {
            objectName: "accountEmail"
            width: parent.width - x
            horizontalAlignment: Text.AlignRight
            text: section.account.accountEmail
            font: Look.body
            color: Look.textSecondary
            elide: Text.ElideMiddle
            textFormat: Text.PlainText
        }
    }

    Item {
        width: section.width
        height: Math.max(note.implicitHeight, button.visible ? button.implicitHeight : 0)

        Text {
            id: note

            objectName: "accountNote"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (button.visible ? button.width + 12 : 0)
            text: AccountTexts.accountNote(section.kind)
            font: Look.callout
            color: Look.textSecondary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        PillButton {
            id: button

            objectName: "accountButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: AccountTexts.hasButton(section.kind)
            text: section.signedIn ? AccountTexts.signOut() : AccountTexts.signIn()
            onClicked: {
                if (section.signedIn) {
                    section.account.signOut()
                } else {
                    section.account.openLogin()
                    section.raiseMain()
                }
            }
        }
    }
}
