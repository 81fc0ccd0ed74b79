pragma ComponentBehavior: Bound
import QtQuick
import Ostrel

// The processing steps of a note without a document yet.
Item {
    id: steps

    required property NotePresenter note

    Column {
        x: 28
        y: 28
        width: steps.width - 56
        spacing: Look.space14

        Repeater {
            model: 3
            delegate: Row {
                id: stepRow
                required property int index
                objectName: "step" + index
                spacing: Look.space10
                readonly property bool done: index < steps.note.step
                readonly property bool running: index === steps.note.step
                Item {
                    width: 16
                    height: 16
                    anchors.verticalCenter: parent.verticalCenter
                    Symbol {
                        anchors.centerIn: parent
                        visible: !stepRow.running
                        name: stepRow.done ? "checkmark.circle.fill" : "circle"
                        tint: stepRow.done ? Look.accent : Look.textSecondary
                        size: 16
                    }
                    Spinner {
                        anchors.fill: parent
                        visible: stepRow.running
                    }
                }
                Text {
                    text: [LangStore.t("녹음 올리기", "Upload"), LangStore.t("글로 옮기기", "Transcribe"),
                           LangStore.t("문서 만들기", "Make document")][stepRow.index]
                    font: Look.body
                    color: stepRow.index > steps.note.step ? Look.textSecondary : Look.text
                    textFormat: Text.PlainText
                }
            }
        }
        Text {
            objectName: "estimate"
            visible: steps.note.estimate.length > 0
            text: steps.note.estimate
            font: Look.callout
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
        Text {
            width: parent.width
            text: LangStore.t("이 창을 닫아도 처리는 서버에서 이어집니다.",
                              "Processing continues on the server even if you close this.")
            font: Look.callout
            color: Look.textSecondary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
