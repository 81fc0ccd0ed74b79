pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The whole transcript as paragraphs, virtualised: rows come from the
// transcript rows model, whose play and focus highlights touch only the rows
// that change. Scrolls the focus's first segment to the centre when shown and
// whenever a new focus arrives.
// The list is not the file's root: its components bind to this file's context.
Item {
    id: pane

    required property NotePresenter note
    required property InlineEdits edits

    objectName: "transcriptPane"

    // The row model's base is a template QML does not know by name: read untyped.
    readonly property var rows: pane.note.transcript
    readonly property real columnWidth: Math.min(pane.width, Look.readingWidth) - 68

    function scrollToFocus(row) {
        if (row >= 0)
            list.positionViewAtIndex(row, ListView.Center)
    }
    // Once the list has laid out its first rows.
    Component.onCompleted: firstScroll.start()
    Timer {
        id: firstScroll
        interval: 0
        onTriggered: pane.scrollToFocus(pane.rows.focusRow)
    }
    Connections {
        target: pane.rows
        function onScrollRequested(row) { pane.scrollToFocus(row) }
    }

    Text {
        x: 34
        y: 12
        width: pane.columnWidth
        visible: !pane.rows.hasTranscript
        text: LangStore.t("글로 옮기는 중입니다.", "Transcribing…")
        font: Look.body
        color: Look.textSecondary
        textFormat: Text.PlainText
    }

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        model: pane.rows
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: LookScrollBar {}
        topMargin: Look.space12
        bottomMargin: Look.space12

        // The empty background ends the open in-place edit. It lies in the
        // list's content, under the rows: the list takes every press that
        // reaches it, so a background behind the list (or beside its content)
        // would never see one.
        EndsInlineEdit {
            parent: list.contentItem
            edits: pane.edits
            z: -1
            y: list.originY - list.topMargin
            width: list.width
            height: Math.max(list.height, list.contentHeight + list.topMargin + list.bottomMargin)
        }

        // Header and footer components of a bound file cannot be made here
        // (Qt 6.4): the gaps after the last segment are a type of their own.
        property var gapsAfter: pane.rows.gapsAfter
        property real columnWidth: pane.columnWidth
        // The list owns its footer's component: the view holds it by a bare
        // pointer, so an unowned one would be collected by the JS engine,
        // which may happen before the view completes and makes its footer.
        footer: Qt.createComponent("TranscriptEnd.qml", list)

        delegate: Column {
            id: block

            required property int index
            required property real idx
            required property string text
            required property real startMs
            required property bool paragraphStart
            required property bool first
            required property string headTime
            required property string playHelp
            required property string speakerName
            required property bool showSpeaker
            required property string correction
            required property string correctionHelp
            required property var gapsBefore
            required property bool playing
            required property bool focused
            required property string editKey

            x: 34
            width: pane.columnWidth

            Repeater {
                model: block.gapsBefore
                delegate: GapRow {
                    required property var modelData
                    width: block.width
                    gap: modelData
                }
            }
            Rectangle {
                objectName: "segment-" + block.idx
                width: block.width
                height: segColumn.implicitHeight + 4
                radius: Look.radius6
                color: block.focused ? Look.cautionSoft : block.playing ? Look.sunken : "transparent"

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: segMenu.popup()
                }
                LookMenu {
                    id: segMenu
                    LookMenuItem {
                        text: LangStore.t("여기부터 듣기", "Play from here")
                        onTriggered: pane.note.playRequested(block.startMs)
                    }
                    LookMenuItem {
                        text: LangStore.t("고치기", "Edit")
                        onTriggered: pane.edits.key = block.editKey
                    }
                    LookMenuItem {
                        text: LangStore.t("창에서 고치기…", "Edit in window…")
                        onTriggered: pane.note.sheetRequested(SheetKind.EditSegment, String(block.idx))
                    }
                    LookMenuItem {
                        visible: block.speakerName.length > 0
                        height: visible ? implicitHeight : 0
                        text: LangStore.t("말한 사람 이름 바꾸기…", "Rename speaker…")
                        onTriggered: pane.note.sheetRequested(SheetKind.RenameSpeaker, String(block.idx))
                    }
                }

                Column {
                    id: segColumn
                    x: 6
                    y: 2
                    width: parent.width - 12
                    spacing: Look.space3

                    Row {
                        visible: block.paragraphStart
                        topPadding: block.first ? 0 : Look.space14
                        spacing: Look.space8
                        AbstractButton {
                            id: timeButton
                            objectName: "segmentTime"
                            hoverEnabled: true
                            HoverHelp {
                                visible: timeButton.hovered
                                text: block.playHelp
                            }
                            onClicked: pane.note.playRequested(block.startMs)
                            contentItem: Text {
                                text: block.headTime
                                font: Look.caption
                                color: block.playing ? Look.accent : Look.textTertiary
                                textFormat: Text.PlainText
                            }
                        }
                        AbstractButton {
                            id: speakerButton
                            objectName: "speakerButton"
                            visible: block.showSpeaker
                            hoverEnabled: true
                            HoverHelp {
                                visible: speakerButton.hovered
                                text: LangStore.t("이름 바꾸기", "Rename")
                            }
                            onClicked: pane.note.sheetRequested(SheetKind.RenameSpeaker, String(block.idx))
                            contentItem: Text {
                                text: block.speakerName
                                font: Look.captionStrong
                                color: Look.textSecondary
                                textFormat: Text.PlainText
                            }
                        }
                    }
                    EditableText {
                        objectName: "segmentText"
                        width: parent.width
                        edits: pane.edits
                        editKey: block.editKey
                        text: block.text
                        font: Look.reading
                        onSave: value => pane.note.saveSegmentRequested(block.idx, value)
                    }
                    Text {
                        visible: block.correction.length > 0
                        text: block.correction
                        font: Look.caption2
                        color: Look.textTertiary
                        textFormat: Text.PlainText
                        HoverHandler { id: markHover }
                        HoverHelp {
                            visible: markHover.hovered
                            text: block.correctionHelp
                        }
                    }
                }
            }
        }
    }
}
