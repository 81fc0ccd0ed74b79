import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Ostrel

// The note panel: top bar, title, chips, tabs, the chosen tab and the player
// bar. Everything shown comes from `note`; what is done to the note goes to the
// model's object that owns it (AppModel.actions, .edits, .share), else out
// through the presenter's request signals.
Rectangle {
    id: panel

    required property NotePresenter note
    required property InlineEdits edits
    // The user's folders for the folder menu (the model's folder list).
    required property var folders
    property CompareModel compare: null
    // The names check shown in the document toolbar; none hides its badge.
    property var names: null
    property var templates: []
    property bool expanded: false
    property string title: ""
    property bool confirmDelete: false

    signal close
    signal toggleSize

    color: Look.paper

    // Opening a long note is too much work for one frame, so it is spread
    // over several, the skeleton (top bar and spinner) showing until the last:
    // the body (header, tab, player) is made over several frames; then, in a
    // frame of their own, the document's first rows under the hidden body;
    // then it shows.
    readonly property bool bodyMade: panel.note.loaded && body.status === Loader.Ready
    property int framesSinceMade: 0
    readonly property bool rowsWanted: panel.framesSinceMade >= 1
    readonly property bool bodyShown: panel.framesSinceMade >= 2
    onBodyMadeChanged: {
        const window = panel.Window.window
        if (!panel.bodyMade)
            panel.framesSinceMade = 0
        else if (window && window.visible)
            window.update()
        else
            panel.framesSinceMade = 2 // no frames come: nothing to spread
    }
    // Counted on the GUI thread as each frame starts.
    Connections {
        target: panel.bodyMade && !panel.bodyShown ? panel.Window.window : null
        function onAfterAnimating() {
            panel.framesSinceMade += 1
            panel.Window.window.update()
        }
    }

    // The title field follows the saved title; typing stays until it changes.
    property string shownTitle: ""
    function followTitle() {
        if (panel.shownTitle === panel.note.title)
            return
        panel.shownTitle = panel.note.title
        panel.title = panel.note.title
    }
    Component.onCompleted: followTitle()
    Connections {
        target: panel.note
        function onRecordingChanged() { panel.followTitle() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PanelTopBar {
            id: topBar
            Layout.fillWidth: true
            expanded: panel.expanded
            onClose: panel.close()
            onToggleSize: panel.toggleSize()
            NoteTopMenus {
                visible: panel.note.loaded
                note: panel.note
                onDeleteAsked: panel.confirmDelete = true
            }
        }

        Text {
            objectName: "loadError"
            visible: !panel.note.loaded && panel.note.error.length > 0
            Layout.margins: Look.pageMargin
            text: panel.note.error
            color: Look.danger
            font: Look.body
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            Layout.fillWidth: true
        }
        BusyIndicator {
            objectName: "loadSpinner"
            visible: !panel.bodyShown && (panel.note.loaded || panel.note.error.length === 0)
            running: visible
            Layout.margins: Look.pageMargin
        }
        // Holds the top bar at the top; the body lies over it once shown.
        Item {
            Layout.fillHeight: true
        }
    }
    // Out of the layout, under the top bar: it keeps its size while hidden
    // (a layout does not size a hidden item), so the rows are made for it.
    Loader {
        id: body
        objectName: "noteBody"
        y: topBar.y + topBar.height
        width: panel.width
        height: panel.height - y
        visible: panel.bodyShown
        active: panel.note.loaded
        asynchronous: true
        sourceComponent: noteBody
    }

    // qmllint disable unqualified
    Component {
        id: noteBody
        ColumnLayout {
            spacing: 0

            ColumnLayout {
                objectName: "header"
                Layout.leftMargin: Look.pageMargin
                Layout.rightMargin: Look.pageMargin
                Layout.topMargin: Look.space4
                Layout.maximumWidth: Look.readingColumn
                Layout.fillWidth: true
                spacing: Look.space14

                TextField {
                    id: titleField
                    objectName: "titleField"
                    Layout.fillWidth: true
                    text: panel.title
                    onTextEdited: panel.title = text
                    placeholderText: LangStore.t("제목", "Title")
                    font.family: Look.display.family
                    font.pixelSize: Look.display.pixelSize
                    font.weight: Look.display.weight
                    font.letterSpacing: -0.5
                    // Out of editing the title is shown from its start and elided
                    // (below); the field's own text would be scrolled to its cursor.
                    readonly property bool showsWhole: activeFocus || text.length === 0
                    color: showsWhole ? Look.text : "transparent"
                    placeholderTextColor: Look.textTertiary
                    background: null
                    leftPadding: 0
                    onAccepted: panel.note.renameRequested(text)
                    onActiveFocusChanged: if (!activeFocus) cursorPosition = 0
                    onTextChanged: if (!activeFocus) cursorPosition = 0

                    Text {
                        objectName: "titleShown"
                        visible: !titleField.showsWhole
                        x: titleField.leftPadding
                        y: titleField.topPadding
                        width: titleField.width - titleField.leftPadding - titleField.rightPadding
                        height: titleField.height - titleField.topPadding - titleField.bottomPadding
                        verticalAlignment: Text.AlignVCenter
                        text: titleField.text
                        font: titleField.font
                        color: Look.text
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
                NoteChips {
                    note: panel.note
                    folders: panel.folders
                    Layout.fillWidth: true
                }
                NoteTabs {
                    note: panel.note
                    Layout.fillWidth: true
                }
            }
            Rectangle {
                Layout.fillWidth: true
                height: 1
                color: Look.outline
                opacity: 0.6
            }
            // The chosen tab, made afresh (with fresh local state) on every switch.
            Item {
                objectName: "tabContent"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Loader {
                    id: tabLoader
                    anchors.fill: parent
                    // The note's first tab is made over several frames with the
                    // rest of the body; a tab chosen later is made at once, so
                    // a switch never shows an empty page.
                    asynchronous: !tabLoader.shown
                    property bool shown: false
                    onLoaded: tabLoader.shown = true
                    sourceComponent: {
                        switch (panel.note.detailTab) {
                        case DetailState.OriginalTab: return originalTab
                        case DetailState.AskTab: return askTab
                        case DetailState.CompareTab: return compareTab
                        case DetailState.MemoTab: return memoTab
                        default: return documentTab
                        }
                    }
                }
            }
            Rectangle {
                visible: panel.note.transcriptReady
                Layout.fillWidth: true
                height: 1
                color: Look.outline
                opacity: 0.6
            }
            PlayerBar {
                objectName: "playerBar"
                visible: panel.note.transcriptReady
                note: panel.note
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Look.space8
                Layout.bottomMargin: Look.space8
            }
        }
    }
    // qmllint enable unqualified

    // The tabs are not bound to this file's context (no ComponentBehavior: Bound):
    // the Loader makes them in a context of its own, which a bound component
    // refuses. The linter cannot see that they reach `panel` through that context.
    // qmllint disable unqualified
    Component {
        id: documentTab
        DocumentTab {
            rowsShown: panel.rowsWanted
            note: panel.note
            edits: panel.edits
            names: panel.names
            templates: panel.templates
        }
    }
    Component {
        id: originalTab
        OriginalTab {
            note: panel.note
            edits: panel.edits
        }
    }
    Component {
        id: askTab
        AskTab { note: panel.note }
    }
    Component {
        id: compareTab
        CompareView { note: panel.note; compare: panel.compare }
    }
    Component {
        id: memoTab
        MemoTab { note: panel.note }
    }
    // qmllint enable unqualified

    Dialog {
        objectName: "deleteDialog"
        visible: panel.confirmDelete
        anchors.centerIn: parent
        modal: true
        T.Overlay.modal: Veil {}
        width: Math.min(420, panel.width - 40)
        onClosed: panel.confirmDelete = false
        contentItem: Text {
            text: LangStore.t("이 녹음을 지울까요? 녹음, 전사, 문서가 모두 지워지고 되돌릴 수 없습니다.",
                              "Delete this recording? The recording, transcript, and document will all be deleted. This can't be undone.")
            wrapMode: Text.Wrap
            font: Look.body
            color: Look.text
            textFormat: Text.PlainText
        }
        footer: Row {
            spacing: Look.space10
            padding: Look.space12
            layoutDirection: Qt.RightToLeft
            PillButton {
                objectName: "deleteConfirm"
                text: LangStore.t("지우기", "Delete")
                kind: Look.Filled
                destructive: true
                onClicked: {
                    AppModel.actions.deleteSelected()
                    panel.confirmDelete = false
                }
            }
            PillButton {
                text: LangStore.t("취소", "Cancel")
                onClicked: panel.confirmDelete = false
            }
        }
    }
}
