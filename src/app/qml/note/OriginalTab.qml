pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Ostrel

// The source tab: the summary/transcript picker with the tools of the mode,
// over the topic summaries or the transcript.
Item {
    id: tab

    required property NotePresenter note
    required property InlineEdits edits
    // The topic summary: {source, topics}, or none.
    property var topics: null
    property bool topicsWorking: false

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "originalToolbar"
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            Layout.maximumWidth: 940 - 80
            Layout.fillWidth: true
            spacing: 12

            PillPicker {
                objectName: "modePicker"
                mode: tab.note.originalMode
                onPicked: mode => tab.note.originalMode = mode
            }
            Item { Layout.fillWidth: true }
            PillButton {
                id: undoButton
                objectName: "undoButton"
                visible: tab.note.originalMode === "script" && tab.note.canUndo.length > 0
                kind: Look.Quiet
                text: LangStore.t("되돌리기: ", "Undo: ") + tab.note.canUndo
                hoverEnabled: true
                HoverHelp {
                    visible: undoButton.hovered
                    text: NoteRules.undoHelp()
                }
                onClicked: tab.note.actionRequested("undoLast", undefined)
            }
            PillButton {
                objectName: "replaceButton"
                visible: tab.note.originalMode === "script"
                enabled: tab.note.hasTranscript
                kind: Look.Quiet
                text: LangStore.t("찾아 바꾸기", "Find and replace")
                onClicked: tab.note.sheetRequested(SheetKind.Replace, "")
            }
            SymbolButton {
                objectName: "copyTranscript"
                visible: tab.note.originalMode === "script"
                enabled: tab.note.hasTranscript
                opacity: enabled ? 1 : 0.4
                symbol: "doc.on.doc"
                help: LangStore.t("전사 복사", "Copy transcript")
                onClicked: tab.note.actionRequested("copyTranscript", undefined)
            }
            Text {
                visible: tab.note.originalMode === "summary" && tab.topics !== null
                text: tab.topics && tab.topics.source === "live"
                      ? LangStore.t("녹음하면서 실시간 글로 만든 요약", "Summary made from live text while recording")
                      : LangStore.t("전사로 만든 요약", "Summary made from the transcript")
                font: Look.font(12, Font.Normal)
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
            PillButton {
                visible: tab.note.originalMode === "summary" && tab.topics !== null && tab.note.hasTranscript
                enabled: !tab.topicsWorking
                kind: Look.Quiet
                text: tab.topicsWorking ? LangStore.t("만드는 중…", "Making…")
                                        : LangStore.t("전사로 다시 만들기", "Remake from transcript")
                onClicked: tab.note.actionRequested("makeTopics", undefined)
            }
        }
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Repeater {
                model: (tab.note.originalMode === "script") ? 1 : 0
                delegate: TranscriptPane { anchors.fill: parent; note: tab.note; edits: tab.edits }
            }
            Repeater {
                model: (tab.note.originalMode !== "script") ? 1 : 0
                delegate: TopicsView {
                    anchors.fill: parent
                    note: tab.note
                    edits: tab.edits
                    topics: tab.topics
                    working: tab.topicsWorking
                    onEditTopic: (topicId, bullet, text) => tab.note.editTopicRequested(topicId, bullet, text)
                }
            }
        }
    }
}
