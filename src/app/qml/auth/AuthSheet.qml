import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The sign-in sheet: five screens over the account model's screen and form.
// The password is never read back from the model: the field hands every edit to
// it and is emptied whenever the model wipes its copy. Return anywhere submits
// (the model ignores it while busy); Esc is "Later".
FocusScope {
    id: sheet

    readonly property var account: AppModel.account
    readonly property int screen: account.screen
    readonly property bool busy: account.busy

    // Moves the focus to the screen's first input.
    function focusFirst() {
        const field = AuthRules.focusField(sheet.screen, sheet.account.email)
        if (field === AuthRules.Email)
            email.forceActiveFocus()
        else if (field === AuthRules.Password)
            password.forceActiveFocus()
        else if (field === AuthRules.Code)
            code.forceActiveFocus()
        else
            sheet.forceActiveFocus()
    }

    function later() {
        sheet.account.dismiss()
    }

    function follow(link) {
        if (link === AuthRules.ResendLink)
            sheet.account.resendCode()
        else
            sheet.account.showAuth(AuthRules.linkTarget(link))
    }

    implicitWidth: 420 + 64
    implicitHeight: column.implicitHeight + 64
    focus: true

    Keys.onReturnPressed: sheet.account.submitAuth()
    Keys.onEnterPressed: sheet.account.submitAuth()
    Keys.onEscapePressed: sheet.later()

    onScreenChanged: sheet.focusFirst()
    Component.onCompleted: sheet.focusFirst()

    Connections {
        target: sheet.account
        function onPasswordCleared() {
            password.clear()
        }
    }

    Column {
        id: column

        x: 32
        y: 32
        width: 420

        Row {
            spacing: Look.space10

            LogoMark {
                anchors.verticalCenter: parent.verticalCenter
                size: 28
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Ostrel"
                font.family: Look.family
                font.pixelSize: 20
                font.weight: Font.Black
                font.letterSpacing: -0.3
                color: Look.text
                textFormat: Text.PlainText
            }
        }

        Item { width: 1; height: 24 }

        Text {
            objectName: "authTitle"
            width: column.width
            text: LangText.follow(AuthRules.title(sheet.screen))
            font: Look.title
            color: Look.text
            textFormat: Text.PlainText
        }

        Item { width: 1; height: 6 }

        Text {
            objectName: "authSubtitle"
            width: column.width
            text: LangText.follow(AuthRules.subtitle(sheet.screen, sheet.account.email))
            font: Look.callout
            color: Look.textSecondary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }

        Item { width: 1; height: 24 }

        Column {
            width: column.width
            spacing: Look.space12

            // The inputs stand in the fixed order code / e-mail / password; each
            // screen shows its own.
            AuthField {
                id: code

                objectName: "codeField"
                width: parent.width
                visible: AuthRules.shows(sheet.screen, AuthRules.Code)
                placeholderText: LangText.follow(AuthRules.placeholder(sheet.screen, AuthRules.Code))
                font.family: Look.family
                font.weight: Font.DemiBold
                font.pixelSize: 17
                // Spaced for the digits only: the placeholder is words.
                font.letterSpacing: code.text.length > 0 ? 4 : 0
                inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                text: sheet.account.code
                onTextEdited: sheet.account.code = text
                onSubmitted: sheet.account.submitAuth()
            }
            AuthField {
                id: email

                objectName: "emailField"
                width: parent.width
                visible: AuthRules.shows(sheet.screen, AuthRules.Email)
                placeholderText: LangText.follow(AuthRules.placeholder(sheet.screen, AuthRules.Email))
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: sheet.account.email
                onTextEdited: sheet.account.email = text
                onSubmitted: sheet.account.submitAuth()
            }
            AuthField {
                id: password

                objectName: "passwordField"
                width: parent.width
                visible: AuthRules.shows(sheet.screen, AuthRules.Password)
                placeholderText: LangText.follow(AuthRules.placeholder(sheet.screen, AuthRules.Password))
                echoMode: TextInput.Password
                inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhHiddenText
                onTextEdited: sheet.account.setPassword(text)
                onSubmitted: sheet.account.submitAuth()
            }
            ConsentBox {
                objectName: "consentBox"
                width: parent.width
                visible: AuthRules.hasConsent(sheet.screen)
                agreed: sheet.account.agreed
                onToggled: agreed => sheet.account.agreed = agreed
            }
        }

        Item {
            width: 1
            height: 12
            visible: message.visible
        }

        Row {
            id: message

            objectName: "authMessage"
            readonly property bool isError: sheet.account.error.length > 0
            readonly property string shown: LangText.follow(AuthRules.message(sheet.account.error, sheet.account.info))

            width: column.width
            spacing: Look.space6
            visible: shown.length > 0

            Symbol {
                visible: message.isError
                name: "exclamationmark.circle"
                tint: Look.danger
                size: 14
                y: 1
            }
            Text {
                objectName: "authMessageText"
                width: message.width - (message.isError ? 20 : 0)
                text: message.shown
                font: Look.callout
                color: message.isError ? Look.danger : Look.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }

        Item { width: 1; height: 24 }

        PillButton {
            id: mainButton

            objectName: "authMain"
            width: column.width
            kind: Look.Filled
            enabled: AuthRules.mainEnabled(sheet.busy)
            text: LangText.follow(AuthRules.action(sheet.screen))
            onClicked: sheet.account.submitAuth()

            BusyIndicator {
                objectName: "authSpinner"
                visible: sheet.busy
                running: sheet.busy
                width: 16
                height: 16
                padding: 0
                anchors.verticalCenter: parent.verticalCenter
                x: (mainButton.width - mainButton.contentItem.implicitWidth) / 2 - width - 8
            }
        }

        Item { width: 1; height: 16 }

        // At most two links: the first at the leading edge, a second one at the
        // trailing edge, each after its lead text when it has one.
        Item {
            id: links

            width: column.width
            height: Math.max(firstLink.implicitHeight, secondLink.implicitHeight)

            AuthLink {
                id: firstLink

                anchors.verticalCenter: parent.verticalCenter
                link: AuthRules.linkAt(sheet.screen, 0)
                busy: sheet.busy
                onFollowed: link => sheet.follow(link)
            }
            AuthLink {
                id: secondLink

                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                link: AuthRules.linkAt(sheet.screen, 1)
                busy: sheet.busy
                onFollowed: link => sheet.follow(link)
            }
        }

        Item { width: 1; height: 24 }

        Rectangle {
            width: column.width
            height: 1
            color: Look.outline
        }

        Item { width: 1; height: 12 }

        Item {
            width: column.width
            height: Math.max(footer.implicitHeight, laterButton.implicitHeight)

            Text {
                id: footer

                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - laterButton.width - 8
                text: LangText.follow(AuthRules.footer())
                font: Look.caption
                color: Look.textTertiary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            PillButton {
                id: laterButton

                objectName: "authLater"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                kind: Look.Quiet
                small: true
                text: LangText.follow(AuthRules.later())
                onClicked: sheet.later()
            }
        }
    }
}
