import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The scrolling column of the notes list: title, state banners, the empty
// state, then the recordings waiting on this computer under their heading and
// the notes in day sections (a row that opens a day carries its header; the
// grouping is the list model's). Waiting recordings and notes are the rows of
// one list, so only the rows in sight are made. The column is at most 980
// wide at the leading edge.
Item {
    id: list

    // A RecordingListModel grouped by day.
    property var notes
    // The waiting recordings (the running one left out; a PendingList's rows,
    // their status lines in its words) and their number.
    property var waiting
    property int waitingCount: 0
    property string folderFilter
    property string selection
    property bool importing: false
    property bool signedOut: false
    property string meetingHint

    readonly property real columnWidth: Math.min(width, NoteRows.columnMax) - 56
    // The notes listed (the waiting recordings not counted).
    readonly property int count: rows.secondCount
    readonly property bool libraryEmpty: count === 0 && waitingCount === 0

    signal opened(string recordingId)

    // The waiting recordings, then the notes. The roles are those both kinds
    // of row read, named once here: the view reads them at its first row,
    // whichever side has rows by then.
    StackedRows {
        id: rows
        roles: ["recordingId", "shownTitle", "stateText", "stateTone", "stateBusy", "timeText", "kindText",
            "duration", "folder", "dayLabel", "dayStart", "statusText"]
        first: list.waiting ?? null
        second: list.notes ?? null
    }

    // The header and the rows read this file's properties by its root id.
    // The Qt 6.4 linter takes those for context lookups inside a view with a
    // model, and a bound component cannot be used here (the view then fails
    // to make its rows), so its unqualified check is off for the view alone.
    // qmllint disable unqualified
    ListView {
    id: view
    objectName: "notesView"
    anchors.fill: parent
    model: rows
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    // The header grows and shrinks above the rows (a banner comes or goes);
    // the list keeps the place it shows within the header, so the title stays
    // in view at the top instead of being pushed up or leaving a gap. The
    // list places its header lazily: the place is restored once it has. Its
    // first height counts too: the view may have laid its rows out under the
    // header's first, empty measure.
    property real headerSeen: 0
    property real headerShownFrom: 0
    property bool keepingPlace: false
    function keepHeaderPlace() {
        if (!view.headerItem)
            return
        const before = view.headerSeen
        view.headerSeen = view.headerItem.height
        // Deeper down, the rows already stay where they are.
        if (before > 0 && view.headerShownFrom >= before)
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
        EmptyNotes {
            objectName: "emptyNotes"
            width: parent.width
            visible: list.libraryEmpty
        }
        // The heading of the waiting recordings, the list's first rows.
        DayHeader {
            objectName: "waitingSection"
            width: parent.width
            visible: list.waitingCount > 0
            text: LangStore.t("이 컴퓨터에 남은 녹음", "On this computer")
        }
    }

    footer: Item {
        width: 1
        height: 40
    }

    // A waiting recording or a note, by the side of the list it comes from.
    delegate: Loader {
        id: entry

        required property int stackPart
        required property var model

        x: 28
        width: list.columnWidth
        sourceComponent: entry.stackPart === 0 ? waitingEntry : noteEntry

        Component {
            id: waitingEntry
            Column {
                WaitingRow {
                    width: parent.width
                    shownTitle: entry.model.shownTitle
                    statusText: entry.model.statusText
                    timeText: entry.model.timeText
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: Look.outline
                }
            }
        }
        Component {
            id: noteEntry
            Column {
                DayHeader {
                    objectName: "dayHeader"
                    width: parent.width
                    visible: entry.model.dayStart
                    text: entry.model.dayLabel
                }
                NoteRow {
                    width: parent.width
                    recordingId: entry.model.recordingId
                    shownTitle: entry.model.shownTitle
                    stateText: entry.model.stateText
                    stateTone: entry.model.stateTone
                    stateBusy: entry.model.stateBusy
                    timeText: entry.model.timeText
                    kindText: entry.model.kindText
                    duration: entry.model.duration
                    folder: entry.model.folder
                    folderFilter: list.folderFilter
                    selected: list.selection === entry.model.recordingId
                    onClicked: list.opened(entry.model.recordingId)
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: Look.outline
                }
            }
        }
    }
}
    // qmllint enable unqualified
}
