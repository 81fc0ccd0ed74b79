pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// The document tab: the failure view, the processing steps until a document
// exists, else the toolbar over the document pane.
Item {
    id: tab

    required property NotePresenter note
    required property InlineEdits edits
    // The templates of the note's kind: [{id, name, item}] (item: the menu text).
    property var templates: []
    // The names check (checking, loaded, pendingCount, checkNames()); none hides its badge.
    property var names: null
    // False while the panel around the tab is still being made (see DocumentPane).
    property bool rowsShown: true

    FailedView {
        visible: tab.note.failed
        anchors.fill: parent
        note: tab.note
    }
    ProgressSteps {
        visible: !tab.note.failed && !tab.note.hasDocument
        anchors.fill: parent
        note: tab.note
    }
    ColumnLayout {
        visible: !tab.note.failed && tab.note.hasDocument
        anchors.fill: parent
        spacing: 0

        RowLayout {
            objectName: "documentToolbar"
            Layout.leftMargin: Look.pageMargin
            Layout.rightMargin: Look.pageMargin
            Layout.topMargin: Look.space10
            Layout.bottomMargin: Look.space10
            Layout.maximumWidth: Look.readingColumn
            Layout.fillWidth: true
            spacing: Look.space12

            AbstractButton {
                id: templateButton
                objectName: "templateMenu"
                enabled: tab.note.ready
                opacity: enabled ? 1 : 0.5
                hoverEnabled: true
                HoverHelp {
                    visible: templateButton.hovered
                    text: LangStore.t("다른 양식으로 문서를 다시 만듭니다", "Remake the document with another template")
                }
                onClicked: templateMenu.popup()
                LookMenu {
                    id: templateMenu
                    // Entries made the first time the menu opens (see NoteChips).
                    property bool opening: false
                    onAboutToShow: templateMenu.opening = true
                    Repeater {
                        model: templateMenu.opening ? tab.templates : []
                        delegate: LookMenuItem {
                            required property var modelData
                            text: modelData.item
                            onTriggered: AppModel.actions.chooseTemplate(modelData.id)
                        }
                    }
                    MenuSeparator {}
                    LookMenuItem {
                        text: LangStore.t("양식 관리…", "Manage templates…")
                        onTriggered: tab.note.sheetRequested(SheetKind.Templates, "")
                    }
                }
                contentItem: Row {
                    spacing: Look.space5
                    Symbol { name: "doc.text"; size: 13; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        objectName: "templateName"
                        text: tab.note.templateName
                        font: Look.font(12, Font.Normal)
                        color: Look.text
                        textFormat: Text.PlainText
                    }
                    Symbol { name: "chevron.down"; size: 8; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            NamesBadge {
                visible: tab.names !== null
                names: tab.names
                onCheck: tab.names.checkNames()
                onOpen: tab.note.sheetRequested(SheetKind.Names, "")
            }
            Row {
                objectName: "gapsBadge"
                visible: tab.note.gapsText.length > 0
                spacing: Look.space5
                HoverHandler { id: gapsHover }
                HoverHelp {
                    visible: gapsHover.hovered
                    text: LangStore.t("녹음할 때 소리가 들어오지 않은 구간이 있습니다. 그 구간의 내용은 문서에 없습니다. 원본 > 스크립트에서 어느 구간인지 볼 수 있습니다.",
                                      "Some parts had no audio while recording, so they're not in the document. See which parts in Source > Transcript.")
                }
                Symbol { name: "speaker.slash"; size: 13; tint: Look.caution; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    text: tab.note.gapsText
                    font: Look.font(12, Font.Normal)
                    color: Look.caution
                    textFormat: Text.PlainText
                }
            }
            BusyIndicator {
                objectName: "workingSpinner"
                visible: tab.note.working
                running: visible
                padding: 0
                Layout.preferredWidth: 14
                Layout.preferredHeight: 14
            }
            Item { Layout.fillWidth: true }
            SymbolButton {
                objectName: "copyMenu"
                symbol: "doc.on.doc"
                help: LangStore.t("복사", "Copy")
                onClicked: copyMenu.popup()
                LookMenu {
                    id: copyMenu
                    property bool opening: false
                    onAboutToShow: copyMenu.opening = true
                    Repeater {
                        model: !copyMenu.opening ? [] : [
                            { format: "text", ko: "텍스트", en: "Text" },
                            { format: "markdown", ko: "마크다운", en: "Markdown" },
                            { format: "html", ko: "HTML", en: "HTML" }
                        ]
                        delegate: LookMenuItem {
                            required property var modelData
                            text: LangStore.t(modelData.ko + "로 복사", "Copy as " + modelData.en)
                            onTriggered: AppModel.share.copyDocument(modelData.format)
                        }
                    }
                    MenuSeparator {}
                    LookMenuItem {
                        text: LangStore.t("전사 복사", "Copy transcript")
                        enabled: tab.note.hasTranscript
                        onTriggered: AppModel.share.copyTranscript()
                    }
                }
            }
        }
        DocumentPane {
            rowsShown: tab.rowsShown
            Layout.fillWidth: true
            Layout.fillHeight: true
            note: tab.note
            edits: tab.edits
        }
    }
}
