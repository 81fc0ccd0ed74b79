import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// qmllint disable unqualified
// Unbound on purpose: Qt 6.4 refuses a list's header and footer declared in a
// file with bound components ("Component is not ready"), so they and the
// delegates reach the view's ids the unbound way.

// The live text of the running recording: timed paragraphs with their badges
// and translations (script), or the settled topics (summary). Both are
// virtualised lists over the model's row models, so a new or changed
// paragraph touches only its own row.
Item {
    id: live

    required property RecordingView view
    property string mode: "script"
    property real bottomInset: 120
    property int jump: 0

    readonly property real column: Look.readingColumnIn(width)

    readonly property bool summary: mode === "summary"

    // Turning translation on or changing its language only adds lines under
    // the paragraphs: the script stays where the reader is. New live text
    // brings the end back.
    readonly property string translating: AppModel.live.translationOn ? AppModel.live.translationTarget : ""
    onTranslatingChanged: scriptList.hold = true
    Connections {
        target: AppModel.live
        function onPartialChanged() { scriptList.hold = false; scriptList.toEnd() }
        function onOpenTextChanged() { scriptList.hold = false; scriptList.toEnd() }
    }

    // One list per mode; the hidden one holds no model, so it lays out nothing.
    FollowingList {
        id: scriptList
        objectName: "liveList"
        anchors.fill: parent
        visible: !live.summary
        jump: live.jump
        spacing: Look.space18
        model: live.summary ? null : AppModel.live.paragraphs
        header: Item {
            width: live.width
            height: placeholder.visible ? placeholder.height + Look.space16 + Look.space18 : Look.space16
            Text {
                id: placeholder
                x: Look.pageMargin
                y: Look.space16
                width: live.column
                visible: live.view.liveEmpty
                text: LangStore.t("말이 들리면 여기에 글이 나타납니다.", "Text appears here when someone speaks.")
                font: Look.body
                color: Look.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
        delegate: Item {
            id: row

            required property real startMs
            required property string text
            required property int refine
            required property string liveText
            required property string translation
            required property int translationState

            width: live.width
            height: paragraph.implicitHeight

            LiveParagraphView {
                id: paragraph
                x: Look.pageMargin
                width: live.column
                startMs: row.startMs
                text: row.text
                refine: row.refine
                liveText: row.liveText
                language: AppModel.live.translationTarget
                translation: row.translation
                translationState: row.translationState
            }
        }
        footer: Item {
            width: live.width
            height: (hearing.visible ? hearing.implicitHeight + 18 : 0) + live.bottomInset + 16
            Text {
                id: hearing
                objectName: "hearingText"
                x: Look.pageMargin
                y: 18
                width: live.column
                visible: live.view.openPart.length > 0 || live.view.partialPart.length > 0
                text: RecordingKit.twoTone(live.view.openPart, live.view.partialPart, Look.textSecondary)
                font: Look.reading
                color: Look.text
                lineHeight: 1.3
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
            }
        }
    }

    FollowingList {
        objectName: "summaryList"
        anchors.fill: parent
        visible: live.summary
        jump: live.jump
        spacing: 0
        model: live.summary ? AppModel.live.sections : null
        header: Item {
            width: live.width
            height: waiting.visible ? waiting.height + Look.space16 + 26 : Look.space16
            Text {
                id: waiting
                x: Look.pageMargin
                y: Look.space16
                width: live.column
                visible: live.view.summaryWaiting
                text: LangStore.t("2분쯤 이야기가 쌓이면 주제와 요점이 여기에 붙습니다.", "After about 2 minutes of talk, topics and key points appear here.")
                font: Look.body
                color: Look.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
        // Sections not yet summarised take no room.
        delegate: Item {
            id: section

            required property int summaryState
            required property string title
            required property real startMs
            required property real endMs
            required property var bullets

            readonly property bool done: summaryState === 2

            width: live.width
            height: done ? block.implicitHeight + 26 : 0
            visible: done

            TopicBlock {
                id: block
                x: Look.pageMargin
                width: live.column
                title: section.title
                startMs: section.startMs
                endMs: section.endMs
                bullets: section.bullets
            }
        }
        footer: Item {
            width: live.width
            height: (collecting.visible ? collecting.implicitHeight : 0) + live.bottomInset + 16
            Row {
                id: collecting
                objectName: "collectingRow"
                x: Look.pageMargin
                visible: live.view.summaryCollecting
                spacing: Look.space6
                BusyIndicator {
                    width: 14
                    height: 14
                    running: collecting.visible
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: LangStore.t("다음 묶음을 모으는 중", "Collecting the next part")
                    font: Look.caption
                    color: Look.textSecondary
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
