pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A note whose processing failed: the server's message and Retry.
Item {
    id: failed

    required property NotePresenter note

    Column {
        x: 28
        y: 28
        width: failed.width - 56
        spacing: Look.space12

        Row {
            spacing: Look.space6
            Symbol { name: "exclamationmark.triangle"; tint: Look.danger; size: 14; anchors.verticalCenter: parent.verticalCenter }
            Text {
                text: LangStore.t("처리하지 못했습니다", "Processing failed")
                font: Look.subheading
                color: Look.danger
                textFormat: Text.PlainText
            }
        }
        Text {
            objectName: "failureMessage"
            width: parent.width
            text: failed.note.failureMessage
            font: Look.body
            color: Look.text
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Text {
            width: parent.width
            text: LangStore.t("녹음은 서버에 그대로 있습니다. 실패한 단계부터 다시 시도할 수 있습니다.",
                              "The recording is still on the server. You can retry from the step that failed.")
            font: Look.body
            color: Look.textSecondary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        PillButton {
            objectName: "retryButton"
            text: LangStore.t("다시 시도", "Retry")
            onClicked: failed.note.retryRequested()
        }
    }
}
