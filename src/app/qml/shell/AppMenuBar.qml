import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The main window's menu bar: File, Recording, Note and Help. Labels and
// enabling come from ShellCommands, so they follow the model and the UI language.
// A menu's rows are made when it first opens; the keys work without them.
MenuBar {
    id: bar

    required property ShellCommands commands

    font: Look.body

    background: Rectangle {
        color: Look.surface
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Look.outline
        }
    }

    // A title is lit while its menu is open or the pointer is on it: the bar's
    // own highlight stays on a title whose menu was closed with Esc.
    delegate: MenuBarItem {
        id: title

        objectName: title.menu ? title.menu.objectName + "Title" : ""
        font: Look.body
        leftPadding: Look.space10
        rightPadding: Look.space10
        topPadding: Look.space5
        bottomPadding: Look.space5

        contentItem: Text {
            text: title.text
            font: title.font
            color: Look.text
            verticalAlignment: Text.AlignVCenter
            textFormat: Text.PlainText
        }
        background: Rectangle {
            radius: Look.radius5
            color: title.down || title.hovered || (title.menu !== null && title.menu.visible) ? Look.highlight : "transparent"
        }
    }

    LookMenu {
        objectName: "fileMenu"
        title: LangStore.english ? "File" : "파일"
        width: 320
        // The Qt 6.4 linter takes this file's ids for context lookups inside a
        // component made later; they resolve as usual at run time.
        // qmllint disable unqualified
        rows: Component {
            MenuRows {
                CommandItem { commands: bar.commands; command: ShellCommands.NewLecture }
                CommandItem { commands: bar.commands; command: ShellCommands.NewMeeting }
                CommandItem { commands: bar.commands; command: ShellCommands.RecordOffline }
                CommandItem { commands: bar.commands; command: ShellCommands.ImportAudio }
                MenuSeparator {}
                CommandItem { commands: bar.commands; command: ShellCommands.Settings }
                MenuSeparator {}
                CommandItem { commands: bar.commands; command: ShellCommands.Quit }
            }
        }
    }
    LookMenu {
        objectName: "recordingMenu"
        title: LangStore.english ? "Recording" : "녹음"
        width: 320
        // The Qt 6.4 linter takes this file's ids for context lookups inside a
        // component made later; they resolve as usual at run time.
        // qmllint disable unqualified
        rows: Component {
            MenuRows {
                CommandItem { commands: bar.commands; command: ShellCommands.PauseResume }
                CommandItem { commands: bar.commands; command: ShellCommands.StopRecording }
                MenuSeparator {}
                CommandItem { commands: bar.commands; command: ShellCommands.Bookmark }
                CommandItem { commands: bar.commands; command: ShellCommands.Captions }
                MenuSeparator {}
                CommandItem { commands: bar.commands; command: ShellCommands.RefreshList }
            }
        }
    }
    LookMenu {
        objectName: "noteMenu"
        title: LangStore.english ? "Note" : "노트"
        width: 360
        // The Qt 6.4 linter takes this file's ids for context lookups inside a
        // component made later; they resolve as usual at run time.
        // qmllint disable unqualified
        rows: Component {
            MenuRows {
                CommandItem { commands: bar.commands; command: ShellCommands.Search }
                CommandItem { commands: bar.commands; command: ShellCommands.Todos }
                MenuSeparator {}
                CommandItem { commands: bar.commands; command: ShellCommands.AskAi }
                CommandItem { commands: bar.commands; command: ShellCommands.FindReplace }
                CommandItem { commands: bar.commands; command: ShellCommands.UndoEdit }
                CommandItem { commands: bar.commands; command: ShellCommands.CopyMarkdown }
                CommandItem { commands: bar.commands; command: ShellCommands.CheckNames }
                MenuNote { text: bar.commands.revision >= 0 && bar.commands.checkNamesNote() }
                CommandItem { commands: bar.commands; command: ShellCommands.ManageTemplates }
                MenuSeparator {}
                CommandItem { commands: bar.commands; command: ShellCommands.PreviousNote }
                CommandItem { commands: bar.commands; command: ShellCommands.NextNote }
            }
        }
    }
    LookMenu {
        objectName: "helpMenu"
        title: LangStore.english ? "Help" : "도움말"
        width: 280
        // The Qt 6.4 linter takes this file's ids for context lookups inside a
        // component made later; they resolve as usual at run time.
        // qmllint disable unqualified
        rows: Component {
            MenuRows {
                CommandItem { commands: bar.commands; command: ShellCommands.Shortcuts }
            }
        }
    }
}
