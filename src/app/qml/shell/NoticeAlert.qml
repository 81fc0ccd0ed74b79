import QtQuick
import QtQuick.Layouts
import Ostrel

// The model's notice as an alert: one message at a time (a new one replaces
// the shown text), cleared by OK or by closing the alert any other way.
ModalSheet {
    wanted: AppModel.window.notice.length > 0
    fill: Look.surface
    width: 320
    padding: Look.space20
    onDismissed: AppModel.window.dismissNotice()

    body: ColumnLayout {
        spacing: Look.space10

        Text {
            Layout.fillWidth: true
            text: LangStore.english ? "Notice" : "알림"
            font: Look.subheading
            color: Look.text
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
        }
        Text {
            objectName: "noticeText"
            Layout.fillWidth: true
            text: AppModel.window.notice
            font: Look.body
            color: Look.text
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
        }
        PillButton {
            objectName: "noticeOk"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Look.space6
            Layout.preferredWidth: 120
            kind: Look.Filled
            focus: true
            text: LangStore.english ? "OK" : "확인"
            onClicked: AppModel.window.dismissNotice()
            Keys.onReturnPressed: AppModel.window.dismissNotice()
            Keys.onEnterPressed: AppModel.window.dismissNotice()
        }
    }
}
