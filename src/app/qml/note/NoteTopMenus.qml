pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The export and "more" menus of the note panel's top bar.
Row {
    id: menus

    required property NotePresenter note

    signal deleteAsked

    spacing: Look.space10

    AbstractButton {
        id: exportButton
        objectName: "exportMenu"
        onClicked: exportMenu.popup()
        contentItem: Row {
            spacing: Look.space5
            Text {
                text: LangStore.t("내보내기", "Export")
                font: Look.body
                color: Look.text
                textFormat: Text.PlainText
            }
            Symbol { name: "square.and.arrow.up"; size: 13; anchors.verticalCenter: parent.verticalCenter }
        }
        LookMenu {
            id: exportMenu
            Repeater {
                model: [
                    { kind: "markdown", ko: "마크다운(.md)", en: "Markdown (.md)" },
                    { kind: "text", ko: "텍스트(.txt)", en: "Text (.txt)" },
                    { kind: "html", ko: "HTML (.html)", en: "HTML (.html)" },
                    { kind: "word", ko: "Word (.docx)", en: "Word (.docx)" },
                    { kind: "pdf", ko: "PDF (.pdf)", en: "PDF (.pdf)" },
                    { kind: "transcript", ko: "전사 전체(.txt)", en: "Full transcript (.txt)" }
                ]
                delegate: LookMenuItem {
                    required property var modelData
                    objectName: "export-" + modelData.kind
                    text: LangStore.t(modelData.ko, modelData.en)
                    enabled: modelData.kind === "transcript" ? menus.note.hasTranscript : menus.note.hasDocument
                    onTriggered: AppModel.share.askExport(modelData.kind)
                }
            }
            MenuSeparator {}
            LookMenuItem {
                text: LangStore.t("이메일로 보내기…", "Send by email…")
                enabled: menus.note.hasDocument
                onTriggered: AppModel.share.emailDocument()
            }
        }
    }
    SymbolButton {
        objectName: "moreMenu"
        symbol: "ellipsis"
        onClicked: moreMenu.popup()
        LookMenu {
            id: moreMenu
            LookMenuItem {
                text: LangStore.t("찾아 바꾸기…", "Find and replace…")
                enabled: menus.note.hasTranscript
                onTriggered: menus.note.sheetRequested(SheetKind.Replace, "")
            }
            LookMenuItem {
                text: LangStore.t("마지막 고치기 되돌리기", "Undo last edit")
                enabled: menus.note.canUndo.length > 0
                onTriggered: AppModel.edits.undoLast()
            }
            LookMenuItem {
                text: LangStore.t("단어장…", "Vocabulary…")
                onTriggered: menus.note.sheetRequested(SheetKind.Vocabulary, "")
            }
            LookMenuItem {
                text: LangStore.t("양식 관리…", "Manage templates…")
                onTriggered: menus.note.sheetRequested(SheetKind.Templates, "")
            }
            MenuSeparator {}
            LookMenuItem {
                objectName: "deleteRecording"
                destructive: true
                text: LangStore.t("이 녹음 지우기", "Delete this recording")
                onTriggered: menus.deleteAsked()
            }
        }
    }
}
