pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// Questions about the recording, answered from its transcript, each answer
// with buttons to the lines it rests on.
Item {
    id: tab

    required property NotePresenter note
    property string question: ""

    function send() {
        // Decided on the state before the question goes out: asking turns true at once.
        const asking = tab.note.asks.asking
        if (!asking)
            tab.note.askRequested(tab.question)
        tab.question = NoteRules.askAfterSend(tab.question, asking)
        field.text = tab.question
    }

    Text {
        visible: !tab.note.hasTranscript
        x: Look.space24
        y: Look.space24
        width: tab.width - 2 * Look.space24
        text: LangStore.t("전사가 끝나면 물을 수 있습니다.", "You can ask once transcription is done.")
        font: Look.body
        color: Look.textSecondary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    ColumnLayout {
        visible: tab.note.hasTranscript
        anchors.fill: parent
        spacing: 0

        Flickable {
            id: conversation
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: column.height + 48
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: LookScrollBar {}
            onContentHeightChanged: if (contentHeight > height) contentY = contentHeight - height

            Column {
                id: column
                x: Look.space24
                y: Look.space24
                width: Math.min(conversation.width, Look.toolPageWidth) - 2 * Look.space24
                spacing: Look.space18

                Text {
                    visible: asked.count === 0
                    width: parent.width
                    text: LangStore.t("이 녹음의 내용을 물어보세요. 답은 전사에 있는 내용만으로 만들고, 근거가 된 줄을 함께 보여 줍니다.",
                                      "Ask about this recording. Answers use only the transcript and show the lines they're based on.")
                    font: Look.body
                    color: Look.textSecondary
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Column {
                    visible: asked.count === 0
                    spacing: Look.space8
                    Repeater {
                        model: NoteRules.askSuggestions()
                        delegate: PillButton {
                            required property string modelData
                            required property int index
                            objectName: "suggestion" + index
                            kind: Look.Quiet
                            text: modelData
                            onClicked: tab.note.askRequested(modelData)
                        }
                    }
                }
                Repeater {
                    id: asked
                    model: tab.note.asks
                    delegate: Column {
                        id: entry
                        required property string askId
                        required property string question
                        required property string answer
                        required property bool answered
                        required property bool failed
                        required property var evidence
                        objectName: "ask-" + askId
                        width: column.width
                        spacing: Look.space6
                        Text {
                            width: parent.width
                            text: entry.question
                            font: Look.subheading
                            color: Look.text
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                        TextEdit {
                            id: answer
                            objectName: "answer"
                            visible: entry.answered
                            width: parent.width
                            text: entry.answer
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            font: Look.body
                            color: Look.text
                            selectionColor: Look.sunken
                            selectedTextColor: Look.text
                            BlockSpacing {
                                document: answer.textDocument
                                spacing: Look.space3
                            }
                        }
                        Row {
                            visible: entry.answered && entry.evidence.length > 0
                            spacing: Look.space6
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: LangStore.t("근거", "Source")
                                font: Look.caption
                                color: Look.textSecondary
                                textFormat: Text.PlainText
                            }
                            Repeater {
                                model: entry.evidence
                                delegate: PillButton {
                                    id: evidenceButton
                                    required property var modelData
                                    required property int index
                                    objectName: "evidence" + index
                                    small: true
                                    text: modelData.label
                                    hoverEnabled: true
                                    HoverHelp {
                                        visible: evidenceButton.hovered && evidenceButton.modelData.quote.length > 0
                                        text: evidenceButton.modelData.quote
                                    }
                                    onClicked: tab.note.showEvidenceRequested(modelData.segStart, modelData.segEnd)
                                }
                            }
                        }
                        Text {
                            visible: !entry.answered && entry.failed
                            width: parent.width
                            text: LangStore.t("답을 받지 못했습니다. 서버 연결과 동의를 확인해 주세요.",
                                              "Couldn't get an answer. Check the server connection and consent.")
                            font: Look.body
                            color: Look.danger
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                        BusyIndicator {
                            visible: !entry.answered && !entry.failed
                            running: visible
                            padding: 0
                            width: 18
                            height: 18
                        }
                    }
                }
            }
        }
        // The question row and the note under it share the 14-point inset.
        RowLayout {
            Layout.leftMargin: Look.space14
            Layout.rightMargin: Look.space14
            Layout.topMargin: Look.space14
            Layout.bottomMargin: Look.space14
            Layout.maximumWidth: Look.toolPageWidth - 2 * Look.space14
            Layout.fillWidth: true
            spacing: Look.space8
            TextField {
                id: field
                objectName: "questionField"
                Layout.fillWidth: true
                placeholderText: LangStore.t("이 녹음에 대해 묻기", "Ask about this recording")
                font: Look.body
                focus: true
                onTextEdited: tab.question = text
                onAccepted: tab.send()
                Component.onCompleted: if (tab.note.hasTranscript) forceActiveFocus()
            }
            PillButton {
                objectName: "askButton"
                text: LangStore.t("묻기", "Ask")
                enabled: NoteRules.askCanSend(tab.question, tab.note.asks.asking)
                onClicked: tab.send()
            }
        }
        Text {
            Layout.leftMargin: Look.space14
            Layout.rightMargin: Look.space14
            Layout.bottomMargin: Look.space10
            text: LangStore.t("질문과 답은 저장하지 않습니다. 이 녹음을 닫으면 사라집니다.",
                              "Questions and answers aren't saved. They disappear when you close this recording.")
            font: Look.caption
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
    }
}
