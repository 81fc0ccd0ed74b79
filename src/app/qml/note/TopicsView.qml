pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The topic summaries of the note, or what to do without them.
Flickable {
    id: view

    required property NotePresenter note
    required property InlineEdits edits
    readonly property NoteTopics topics: note.topics
    readonly property bool hasSummary: topics.source.length > 0
    readonly property bool working: topics.working

    signal editTopic(string topicId, int bullet, string text)

    clip: true
    contentHeight: column.height + 36
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: LookScrollBar {}

    EndsInlineEdit {
        edits: view.edits
        width: view.width
        height: Math.max(view.height, view.contentHeight)
    }

    Column {
        id: column
        x: Look.pageMargin
        y: 18
        width: Look.readingColumnIn(view.width)
        spacing: 26

        Repeater {
            model: view.topics
            delegate: TopicBlock {
                id: topic
                required property string topicId
                required title
                required startMs
                required endMs
                required bullets
                width: column.width
                playable: true
                onPlay: view.note.jumpRequested(topic.startMs)
                edits: view.edits
                editKey: "topic:" + topicId
                savesEdits: true
                onEdited: (position, text) => view.editTopic(topic.topicId, position, text)
            }
        }
        Text {
            visible: !view.hasSummary && !view.note.hasTranscript
            width: parent.width
            text: LangStore.t("글로 옮기는 중입니다. 끝나면 몇 분 단위로 요약할 수 있습니다.",
                              "Transcribing. When it's done, you can summarize every few minutes.")
            font: Look.body
            color: Look.textSecondary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Column {
            objectName: "topicsEmpty"
            visible: !view.hasSummary && view.note.hasTranscript
            width: parent.width
            spacing: Look.space10
            Text {
                width: parent.width
                text: LangStore.t("이 녹음에는 녹음하면서 만든 요약이 없습니다.",
                                  "This recording has no summary made while recording.")
                font: Look.subheading
                color: Look.text
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                text: LangStore.t("실시간 글로 녹음하면 2분쯤마다 주제와 요점이 붙고, 끝난 뒤 여기에 남습니다. 지금 전사로 만들 수도 있습니다.",
                                  "Recording with live text adds topics and key points about every 2 minutes, kept here afterward. You can also make them from the transcript now.")
                font: Look.body
                color: Look.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Row {
                spacing: Look.space10
                PillButton {
                    objectName: "summarize"
                    kind: Look.Filled
                    enabled: !view.working
                    text: LangStore.t("전사로 요약 만들기", "Summarize transcript")
                    onClicked: AppModel.makeTopics(view.note.recordingId)
                }
                BusyIndicator {
                    visible: view.working
                    running: visible
                    padding: 0
                    width: 18
                    height: 18
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    visible: view.working
                    anchors.verticalCenter: parent.verticalCenter
                    text: LangStore.t("2분쯤씩 나눠 요약하는 중…", "Summarizing in 2-minute parts…")
                    font: Look.body
                    color: Look.textSecondary
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
