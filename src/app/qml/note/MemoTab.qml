pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The note's context (saved by its button), the memo (saved a second after
// typing stops, and when the tab goes away or the note changes) and the marks
// left while recording.
Flickable {
    id: tab

    required property NotePresenter note
    property string memo: ""
    property string context: ""
    // The note whose memo and context the editors were filled from; "" before.
    property string loadedFor: ""

    clip: true
    contentHeight: column.height + 48
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: LookScrollBar {}

    function load() {
        if (!tab.note.loaded || tab.loadedFor === tab.note.recordingId)
            return
        // Another note: what was typed for the last one is saved first.
        tab.flushMemo()
        tab.memo = tab.note.memo
        tab.context = tab.note.context
        tab.loadedFor = tab.note.recordingId
        memoField.text = tab.memo
        contextField.text = tab.context
    }
    // Saves a change still waiting for its second, for the note it was typed for.
    function flushMemo() {
        if (!autosave.running)
            return
        autosave.stop()
        if (NoteRules.memoShouldSave(tab.loadedFor, tab.loadedFor, tab.memo, autosave.savedMemo))
            tab.note.saveMemoRequested(tab.loadedFor, tab.memo)
    }
    function memoTyped() {
        tab.memo = memoField.text
        autosave.stop()
        autosave.savedMemo = tab.note.memo
        if (NoteRules.memoShouldSave(tab.loadedFor, tab.note.recordingId, tab.memo, tab.note.memo))
            autosave.start()
    }
    Component.onCompleted: load()
    Component.onDestruction: flushMemo()
    Connections {
        target: tab.note
        function onRecordingChanged() { tab.load() }
    }

    Timer {
        id: autosave
        objectName: "memoAutosave"
        // The saved memo when the wait began: a flush compares with it.
        property string savedMemo: ""
        interval: 1000
        onTriggered: {
            if (NoteRules.memoShouldSave(tab.loadedFor, tab.note.recordingId, tab.memo, tab.note.memo))
                tab.note.saveMemoRequested(tab.loadedFor, tab.memo)
        }
    }

    Column {
        id: column
        x: Look.space24
        y: Look.space24
        width: Math.min(tab.width, Look.toolPageWidth) - 2 * Look.space24
        spacing: Look.space18

        Column {
            width: parent.width
            spacing: Look.space6
            Text {
                text: LangStore.t("맥락", "Context")
                font: Look.subheading
                color: Look.text
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                text: LangStore.t("참석자, 주제, 자주 나올 이름과 용어를 적어 두면 글을 바로잡고 문서를 만들 때 참고합니다. 이미 만든 문서에는 양식 메뉴에서 다시 만들 때 반영됩니다.",
                                  "Write attendees, topics, and names or terms likely to come up; they're used to correct the text and make the document. For an existing document, they apply when you remake it from the template menu.")
                font: Look.callout
                color: Look.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            BorderedArea {
                width: parent.width
                height: 70
                TextArea {
                    id: contextField
                    objectName: "contextField"
                    anchors.fill: parent
                    font: Look.body
                    color: Look.text
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    background: null
                    onTextChanged: tab.context = text
                }
            }
            Row {
                spacing: Look.space10
                PillButton {
                    objectName: "saveContext"
                    text: LangStore.t("맥락 저장", "Save context")
                    enabled: NoteRules.contextSavable(tab.context, tab.note.context)
                    onClicked: tab.note.saveContextRequested(tab.context)
                }
                Text {
                    objectName: "contextCounter"
                    anchors.verticalCenter: parent.verticalCenter
                    text: NoteRules.contextCounter(tab.context)
                    font: Look.caption
                    color: Look.textSecondary
                    textFormat: Text.PlainText
                }
            }
        }
        Column {
            width: parent.width
            spacing: Look.space6
            Text {
                text: LangStore.t("메모", "Memo")
                font: Look.subheading
                color: Look.text
                textFormat: Text.PlainText
            }
            BorderedArea {
                width: parent.width
                height: Math.max(160, memoField.implicitHeight)
                TextArea {
                    id: memoField
                    objectName: "memoField"
                    anchors.fill: parent
                    font: Look.body
                    color: Look.text
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    background: null
                    onTextChanged: if (tab.loadedFor.length > 0) tab.memoTyped()
                }
            }
            Text {
                objectName: "memoTooLong"
                visible: text.length > 0
                width: parent.width
                text: NoteRules.memoTooLong(tab.memo)
                font: Look.caption
                color: Look.danger
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                text: LangStore.t("적으면 1초 뒤에 저장합니다. 메모는 문서를 만드는 데 쓰이지 않고 이 녹음 옆에 보관됩니다.",
                                  "Saves 1 second after you type. Memos aren't used to make the document; they're kept with this recording.")
                font: Look.caption
                color: Look.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
        Column {
            width: parent.width
            spacing: Look.space6
            Text {
                text: LangStore.t("녹음 중에 남긴 표시", "Marks left while recording")
                font: Look.subheading
                color: Look.text
                textFormat: Text.PlainText
            }
            Text {
                visible: tab.note.marks.length === 0
                text: LangStore.t("없음", "None")
                font: Look.body
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
            Repeater {
                model: tab.note.marks
                delegate: AbstractButton {
                    id: mark
                    required property var modelData
                    objectName: "mark-" + modelData.id
                    width: column.width
                    onClicked: tab.note.jumpRequested(modelData.atMs)
                    contentItem: Row {
                        spacing: Look.space8
                        Text {
                            topPadding: Look.space2
                            text: mark.modelData.time
                            font: Look.caption
                            color: Look.textSecondary
                            textFormat: Text.PlainText
                        }
                        Symbol {
                            name: mark.modelData.symbol
                            size: 13
                        }
                        Text {
                            width: column.width - 90
                            text: mark.modelData.text
                            font: Look.body
                            color: Look.text
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }
    }

    component BorderedArea: Rectangle {
        radius: Look.radius10
        color: "transparent"
        border.width: 1
        border.color: Look.outline
        clip: true
    }
}
