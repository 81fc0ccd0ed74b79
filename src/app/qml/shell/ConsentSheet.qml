import QtQuick
import QtQuick.Layouts
import Ostrel

// The processing-consent question, shown while the model asks it. Its
// wording and buttons depend on what is waiting: a recording may go on without
// consent, an import or upload may not. Esc and a click outside cancel.
ModalSheet {
    wanted: AppModel.window.consentAsked
    width: 460
    padding: Look.space24
    onDismissed: AppModel.cancelConsent()

    body: LangRedraw {
        focus: true
        sourceComponent: ColumnLayout {
            focus: true
            spacing: Look.space12

            Text {
                Layout.fillWidth: true
                text: ConsentTexts.title()
                font: Look.title
                color: Look.text
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
            }
            Text {
                objectName: "consentWith"
                Layout.fillWidth: true
                text: ConsentTexts.withConsent(AppModel.window.consentThen)
                font: Look.body
                color: Look.text
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                text: ConsentTexts.abroad()
                font: Look.body
                color: Look.text
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                text: ConsentTexts.withoutConsent(AppModel.window.consentThen)
                font: Look.body
                color: Look.textSecondary
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Look.space8
                spacing: Look.space8

                PillButton {
                    objectName: "consentCancel"
                    text: ConsentTexts.cancel()
                    onClicked: AppModel.cancelConsent()
                }
                Item {
                    Layout.fillWidth: true
                }
                PillButton {
                    objectName: "consentWithout"
                    visible: text.length > 0
                    text: ConsentTexts.recordWithout(AppModel.window.consentThen)
                    onClicked: AppModel.recordWithoutConsent()
                }
                PillButton {
                    objectName: "consentAgree"
                    kind: Look.Filled
                    text: ConsentTexts.agree(AppModel.window.consentThen)
                    onClicked: AppModel.agreeAndContinue()
                }
            }

            Keys.onReturnPressed: AppModel.agreeAndContinue()
            Keys.onEnterPressed: AppModel.agreeAndContinue()
        }
    }
}
