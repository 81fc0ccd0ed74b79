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
    readonly property NoteTopics topics: note.topics
    readonly property bool hasSummary: topics.source.length > 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "originalToolbar"
            Layout.leftMargin: Look.pageMargin
            Layout.rightMargin: Look.pageMargin
            Layout.topMargin: Look.space10
            Layout.bottomMargin: Look.space10
            Layout.maximumWidth: Look.readingColumn
            Layout.fillWidth: true
            spacing: Look.space12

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
                onClicked: AppModel.edits.undoLast()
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
                onClicked: AppModel.share.copyTranscript()
            }
            Text {
                visible: tab.note.originalMode === "summary" && tab.hasSummary
                text: tab.topics.source === "live"
                      ? LangStore.t("녹음하면서 실시간 글로 만든 요약", "Summary made from live text while recording")
                      : LangStore.t("전사로 만든 요약", "Summary made from the transcript")
                font: Look.font(12, Font.Normal)
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
            PillButton {
                visible: tab.note.originalMode === "summary" && tab.hasSummary && tab.note.hasTranscript
                enabled: !tab.topics.working
                kind: Look.Quiet
                text: tab.topics.working ? LangStore.t("만드는 중…", "Making…")
                                        : LangStore.t("전사로 다시 만들기", "Remake from transcript")
                onClicked: AppModel.makeTopics(tab.note.recordingId)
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
                    onEditTopic: (topicId, bullet, text) => tab.note.editTopicRequested(topicId, bullet, text)
                }
            }
        }
    }
}
