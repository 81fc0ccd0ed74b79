import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The scrolling column of the notes list: title, state banners, the
// recordings waiting on this computer, the empty state and the notes in day
// sections (a row that opens a day carries its header; the grouping is the
// list model's). The column is at most 980 wide at the leading edge.
Item {
    id: list

    // A RecordingListModel grouped by day.
    property var notes
    // The waiting recordings (the running one left out) and their number.
    property var waiting
    property int waitingCount: 0
    property string folderFilter
    property string selection
    property bool importing: false
    property bool signedOut: false
    property bool canUpload: false
    property string meetingHint

    readonly property real columnWidth: Math.min(width, NoteRows.columnMax) - 56
    readonly property alias count: view.count
    readonly property bool libraryEmpty: view.count === 0 && waitingCount === 0

    signal opened(string recordingId)

    // The header and the rows read this file's properties by its root id.
    // The Qt 6.4 linter takes those for context lookups inside a view with a
    // model, and a bound component cannot be used here (the view then fails
    // to make its rows), so its unqualified check is off for the view alone.
    // qmllint disable unqualified
    ListView {
    id: view
    objectName: "notesView"
    anchors.fill: parent
    model: list.notes
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    // The header grows and shrinks above the rows (a banner comes or goes);
    // the list keeps the place it shows within the header, so the title stays
    // in view at the top instead of being pushed up or leaving a gap. The
    // list places its header lazily: the place is restored once it has.
    property real headerSeen: 0
    property real headerShownFrom: 0
    property bool keepingPlace: false
    function keepHeaderPlace() {
        if (!view.headerItem)
            return
        const before = view.headerSeen
        view.headerSeen = view.headerItem.height
        // Deeper down, the rows already stay where they are.
        if (before === 0 || view.headerShownFrom >= before)
            return
        const from = view.headerShownFrom
        view.keepingPlace = true
        Qt.callLater(() => {
            view.forceLayout()
            view.contentY = view.headerItem.y + from
            view.keepingPlace = false
        })
    }
    onContentYChanged: if (!keepingPlace && headerItem) headerShownFrom = contentY - headerItem.y

    header: Column {
        x: 28
        onHeightChanged: view.keepHeaderPlace()
        width: list.columnWidth
        topPadding: Look.space8

        Text {
            objectName: "pageTitle"
            width: parent.width
            bottomPadding: Look.space6
            text: NoteRows.pageTitle(list.folderFilter)
            font.family: Look.family
            font.pixelSize: 22
            font.weight: Font.Black
            font.letterSpacing: -0.4
            color: Look.text
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Row {
            visible: list.importing
            topPadding: Look.space8
            bottomPadding: Look.space8
            spacing: Look.space8
            BusyIndicator {
                width: 16
                height: 16
                padding: 0
                running: list.importing
            }
            Text {
                text: LangStore.t("소리 파일을 읽는 중…", "Reading audio file…")
                font: Look.body
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
        }
        ViewSlot {
            objectName: "loginBanner"
            width: parent.width
            view: list.signedOut ? "auth/LoginBanner.qml" : ""
        }
        Row {
            objectName: "meetingHint"
            visible: list.meetingHint.length > 0
            topPadding: Look.space8
            bottomPadding: Look.space8
            spacing: Look.space6
            Symbol {
                name: "mic.badge.plus"
                size: 14
                tint: Look.caution
            }
            Text {
                text: list.meetingHint
                font: Look.callout
                color: Look.caution
                textFormat: Text.PlainText
            }
        }
        Column {
            objectName: "waitingSection"
            width: parent.width
            visible: list.waitingCount > 0
            DayHeader {
                width: parent.width
                text: LangStore.t("이 컴퓨터에 남은 녹음", "On this computer")
            }
            Repeater {
                model: list.waiting
                Column {
                    id: waitingEntry
                    required property string kind
                    required property string title
                    required property string startedAt
                    required property string lastError
                    width: parent.width
                    WaitingRow {
                        width: parent.width
                        kind: waitingEntry.kind
                        title: waitingEntry.title
                        startedAt: waitingEntry.startedAt
                        lastError: waitingEntry.lastError
                        signedOut: list.signedOut
                        canUpload: list.canUpload
                    }
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: Look.outline
                    }
                }
            }
        }
        EmptyNotes {
            objectName: "emptyNotes"
            width: parent.width
            visible: list.libraryEmpty
        }
    }

    footer: Item {
        width: 1
        height: 40
    }

    delegate: Column {
        id: entry

        required property string recordingId
        required property string shownTitle
        required property string stateText
        required property int stateTone
        required property bool stateBusy
        required property string timeText
        required property string kindText
        required property string duration
        required property string folder
        required property string dayLabel
        required property bool dayStart

        x: 28
        width: list.columnWidth

        DayHeader {
            objectName: "dayHeader"
            width: parent.width
            visible: entry.dayStart
            text: entry.dayLabel
        }
        NoteRow {
            width: parent.width
            recordingId: entry.recordingId
            shownTitle: entry.shownTitle
            stateText: entry.stateText
            stateTone: entry.stateTone
            stateBusy: entry.stateBusy
            timeText: entry.timeText
            kindText: entry.kindText
            duration: entry.duration
            folder: entry.folder
            folderFilter: list.folderFilter
            selected: list.selection === entry.recordingId
            onClicked: list.opened(entry.recordingId)
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Look.outline
        }
    }
}
    // qmllint enable unqualified
}
