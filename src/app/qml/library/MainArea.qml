import QtQuick
import Ostrel

// The detail column: the notes list or the to-dos page, and over it, sliding
// in from the trailing edge, the recording panel or the open note's panel.
// Only the panel moves; the page underneath keeps its scroll position.
Item {
    id: area

    readonly property bool recordingShown: AppModel.session.active && !AppModel.window.recordingPanelHidden
    readonly property bool noteShown: !recordingShown && AppModel.window.selection.length > 0
                                      && !AppModel.library.showTodos
    readonly property bool expanded: AppModel.window.panelExpanded
    // Which panel is in: "recording", "note" or "" (none).
    readonly property string panelKind: recordingShown ? "recording" : noteShown ? "note" : ""
    readonly property real radius: NoteRows.panelRadius(expanded)

    // The start menu's import: the window shows its file dialog.
    signal importRequested

    function closePanel() {
        if (area.recordingShown)
            AppModel.window.recordingPanelHidden = true
        else
            AppModel.window.selection = ""
    }

    clip: true

    // The open note as the panel shows it; made with the window, so it follows
    // the note from the start whether or not the panel is in.
    readonly property NotePresenter openNote: NotePresenter {
        objectName: "openNote"
        model: AppModel
    }

    Rectangle {
        anchors.fill: parent
        color: Look.bg
    }

    Loader {
        id: page
        objectName: "page"
        anchors.fill: parent
        sourceComponent: AppModel.library.showTodos ? todosPage : notesPage
    }
    Component {
        id: notesPage
        NotesListPage {
            onImportRequested: area.importRequested() // qmllint disable
        }
    }
    Component {
        id: todosPage
        TodosView {}
    }

    MouseArea {
        id: scrim
        objectName: "scrim"
        anchors.fill: parent
        enabled: area.panelKind.length > 0
        visible: opacity > 0
        opacity: enabled ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }
        onClicked: area.closePanel()
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.05)
        }
    }

    Item {
        id: panel
        objectName: "panel"

        // The kind whose view is loaded: kept while the panel slides out.
        property string loadedKind

        // How far the panel is in (0 to 1) and how far grown to the expanded
        // width. Only these two animate: when the column itself resizes (the
        // window opening, the split dragged) the panel follows at once instead
        // of sweeping across the page.
        property real slide: area.panelKind.length > 0 ? 1 : 0
        property real grow: area.expanded ? 1 : 0

        Behavior on slide {
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }
        Behavior on grow {
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }

        readonly property real restWidth: NoteRows.panelWidth(area.width, false)
        width: restWidth + (NoteRows.panelWidth(area.width, true) - restWidth) * grow
        height: area.height
        x: area.width - width * slide
        visible: slide > 0

        Connections {
            target: area
            function onPanelKindChanged() {
                if (area.panelKind.length > 0)
                    panel.loadedKind = area.panelKind
            }
        }
        Component.onCompleted: loadedKind = area.panelKind
        onSlideChanged: if (slide === 0 && area.panelKind.length === 0) loadedKind = ""

        // The panel's shape: rounded leading corners; the trailing ones run
        // past the column's edge, so they are square where it is seen.
        Rectangle {
            width: parent.width + area.radius + 1
            height: parent.height
            radius: area.radius
            color: Look.paper
            border.color: Look.outline
            border.width: 1
        }
        // Takes the clicks that would otherwise reach the scrim.
        MouseArea {
            anchors.fill: parent
        }
        Loader {
            id: panelView
            objectName: "panelView"
            anchors.fill: parent
            anchors.leftMargin: 1
            sourceComponent: panel.loadedKind === "recording" ? recordingPanel
                           : panel.loadedKind === "note" ? notePanel : null
        }
    }

    Component {
        id: recordingPanel
        PanelSlot {
            view: "recording/RecordingPanel.qml"
            onClose: AppModel.window.recordingPanelHidden = true
            onSheetAsked: kind => AppModel.openSheet(kind)
        }
    }
    Component {
        id: notePanel
        NotePanel {
            note: area.openNote // qmllint disable unqualified
            edits: AppModel.editing
            folders: AppModel.library.folders // qmllint disable
            compare: AppModel.compare
            names: AppModel.names
            templates: area.openNote.templates // qmllint disable unqualified
            expanded: AppModel.window.panelExpanded
            onClose: AppModel.window.selection = ""
            onToggleSize: AppModel.window.panelExpanded = !AppModel.window.panelExpanded
        }
    }
}
